# Two entry points for newcomers; everything else is plain CMake presets.
.PHONY: example test setup

setup:
	@scripts/setup.sh

# Builds the programs and runs threen on the bundled example.
example: setup
	cmake --preset release
	cmake --build --preset release
	cmake --install build/release --component programs
	@tmp=$$(mktemp -d) && cp examples/threen/input.txt "$$tmp" && \
	  (cd "$$tmp" && $(CURDIR)/bin/threen; echo "exit status $$?") && \
	  printf 'output.txt: ' && cat "$$tmp/output.txt" && echo && rm -rf "$$tmp"

# Builds everything warning-free and runs all tests.
test: setup
	cmake --workflow --preset release
