#!/usr/bin/env bash
# Installs what building and testing need, where it is missing (Debian).
#   scripts/setup.sh [base] [windows] [cross] [package]     (default: base)
# base:    the Linux build, tests and benchmarks.
# windows: the MinGW-w64 cross compiler, Wine to run the Windows programs and
#          tests, and GoogleTest's source, which the cross build compiles.
# cross:   the 64-bit ARM cross compiler and qemu-user to run what it builds,
#          GoogleTest's source, the arm64 GMP that the triarea oracle tests
#          link and the arm64 libraries they run on (Debian multiarch), and
#          clang's run-time libraries, which bring libFuzzer.
# package: the checkers of the packages and their manual pages, and mmdebstrap
#          for the bare root a package is installed into; building the
#          packages takes windows and cross as well.
set -euo pipefail

base=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
      valgrind hyperfine bc python3)
windows=(g++-mingw-w64-x86-64 wine64 wine googletest)
cross=(g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest libclang-rt-14-dev
       libgmp-dev:arm64 libstdc++6:arm64)
package=(lintian groff mandoc mmdebstrap)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

wanted=()
for group in "${@:-base}"; do
  case $group in
    base) wanted+=("${base[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    cross)
      wanted+=("${cross[@]}")
      dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
      ;;
    *) echo "unknown group: $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
