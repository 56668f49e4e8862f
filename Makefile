# The README's two set-up commands, for those used to make.
.PHONY: example test

example:
	./setup-and-run example

test:
	./setup-and-run test
