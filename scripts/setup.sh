#!/usr/bin/env bash
# Installs the Debian packages that the named groups need, where they are
# missing (nothing else: no recommended packages).
#   scripts/setup.sh GROUP...
# Not root: through sudo; without sudo, says what to run as root and fails.
set -euo pipefail

# One list per purpose; a command names the groups it needs.
declare -A groups=(
  # The four programs, built statically with gcc.
  [programs]="cmake ninja-build g++"
  # Their tests: GoogleTest (whose CMake package also names GoogleMock) and
  # GMP for the exact-arithmetic oracles.
  [tests]="cmake ninja-build g++ libgtest-dev libgmock-dev libgmp-dev"
  # The same build and tests with clang, also with its own C++ library
  # (libc++), against which GoogleTest is compiled from its source.
  [clang]="clang libc++-14-dev libc++abi-14-dev googletest"
  # bench/: Google Benchmark, wall time (hyperfine), instruction counts
  # (callgrind), and the tools that tabulate them.
  [benchmarks]="cmake ninja-build g++ libbenchmark-dev hyperfine valgrind bc python3"
  # fuzz/: clang and its run-time libraries, which bring libFuzzer.
  [fuzzing]="cmake ninja-build clang libclang-rt-14-dev"
  # The 64-bit ARM cross build: compiler, qemu-user to run what it builds,
  # GoogleTest's source to compile, and the arm64 GMP the oracle tests link
  # and the arm64 libraries they run on (Debian multiarch).
  [aarch64]="g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest libgmp-dev:arm64 libstdc++6:arm64"
  # The same for 32-bit ARM and 32-bit x86.
  [armhf]="g++-arm-linux-gnueabihf qemu-user googletest libgmp-dev:armhf libstdc++6:armhf"
  [i686]="g++-i686-linux-gnu qemu-user googletest libgmp-dev:i386 libstdc++6:i386"
  # The same for 64-bit IBM Z, but its libraries come from a sysroot that
  # scripts/s390x-sysroot.sh makes with mmdebstrap.
  [s390x]="g++-s390x-linux-gnu qemu-user googletest mmdebstrap"
  # The same for 64-bit little-endian POWER, from Debian multiarch as for ARM.
  [ppc64el]="g++-powerpc64le-linux-gnu qemu-user googletest libgmp-dev:ppc64el libstdc++6:ppc64el"
  # 64-bit RISC-V: Debian 12 builds no riscv64 packages, so there is no GMP
  # for it; the tests run on the C and C++ libraries of the cross compiler's
  # own root.
  [riscv64]="g++-riscv64-linux-gnu qemu-user googletest"
  # The Windows programs: the MinGW-w64 cross compiler, Wine to run them and
  # their tests, and GoogleTest's source, which the cross build compiles.
  [windows]="g++-mingw-w64-x86-64 wine64 wine googletest"
  # The programs for WASI: clang and its wasm32 C and C++ libraries, node,
  # whose WASI runs them, and GoogleTest's source, which the WASI build of the
  # tests compiles.
  [wasi]="cmake ninja-build clang wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 nodejs googletest"
  # The web page's browser test: npm, which installs playwright-core from
  # tests/web/package-lock.json, and chromium; python3, whose http.server the
  # README serves the page with. The page itself needs the wasi group.
  [web]="nodejs npm chromium python3"
  # CI's bare root (.ci/bare-root): the bootstrapper, and git to clone the
  # commit into it.
  [bare-root]="mmdebstrap git"
  # The packages, with the groups programs, windows and wasi: the cross
  # compiler of each foreign CPU with a Debian package, with qemu-user, which
  # their toolchain files look for and which runs the packages' programs;
  # python3, which writes the zips; git, whose last commit gives the time the
  # packages record. Their checks: lintian, the manual pages through groff and
  # mandoc, the bare root the amd64 package is installed into, and diffoscope,
  # which shows how two builds differ.
  [package]="g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu g++-s390x-linux-gnu g++-powerpc64le-linux-gnu g++-riscv64-linux-gnu qemu-user python3 git lintian groff mandoc mmdebstrap diffoscope"
  # CI's check of the sources' style, over the files git tracks.
  [format]="clang-format git"
)
# Foreign architectures whose packages a group names (Debian multiarch).
declare -A architectures=([aarch64]=arm64 [armhf]=armhf [i686]=i386 [ppc64el]=ppc64el)

usage="usage: scripts/setup.sh GROUP... (groups: $(printf '%s\n' "${!groups[@]}" | sort | paste -sd ' '))"
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }

wanted=() foreign=()
for group in "$@"; do
  [ -n "${groups[$group]:-}" ] || { echo "unknown group: $group; $usage" >&2; exit 2; }
  read -ra packages <<<"${groups[$group]}"
  wanted+=("${packages[@]}")
  for arch in ${architectures[$group]:-}; do
    dpkg --print-foreign-architectures | grep -qx "$arch" || [[ " ${foreign[*]} " == *" $arch "* ]] ||
      foreign+=("$arch")
  done
done

# What the installed packages provide counts as installed too: a node from
# elsewhere than Debian brings its own npm, and conflicts with Debian's.
provided=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' | sed -n 's/^ii *|//p' |
  sed 's/ *([^)]*)//g; s/,/ /g' | tr '\n' ' ') "
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    [[ "$provided" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    add_architectures=""
    for arch in "${foreign[@]}"; do
      add_architectures+="dpkg --add-architecture $arch && "
    done
    echo "scripts/setup.sh: needs root; as root, run: ${add_architectures}apt-get update &&" \
      "apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
for arch in "${foreign[@]}"; do
  "${sudo[@]}" dpkg --add-architecture "$arch"
done
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
