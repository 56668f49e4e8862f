#!/usr/bin/env bash
# Installs what building and testing need, where it is missing (Debian).
#   scripts/setup.sh [base] [windows] [cross] [armhf] [i686] [s390x] [package]   (default: base)
# base:    the Linux build, tests and benchmarks.
# windows: the MinGW-w64 cross compiler, Wine to run the Windows programs and
#          tests, and GoogleTest's source, which the cross build compiles.
# cross:   the 64-bit ARM cross compiler and qemu-user to run what it builds,
#          GoogleTest's source, the arm64 GMP that the triarea oracle tests
#          link and the arm64 libraries they run on (Debian multiarch), and
#          clang's run-time libraries, which bring libFuzzer.
# armhf, i686, s390x: the same for 32-bit ARM, 32-bit x86 and 64-bit IBM Z.
#          Debian's security archive has no s390x packages, so an s390x libc
#          cannot sit beside the host's updated one: s390x's libraries go into
#          a sysroot of their own, /opt/sysroots/s390x-linux-gnu.
# package: the checkers of the packages and their manual pages, and mmdebstrap
#          for the bare root a package is installed into; building the
#          packages takes windows and cross as well.
set -euo pipefail

base=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
      valgrind hyperfine bc python3)
windows=(g++-mingw-w64-x86-64 wine64 wine googletest)
cross=(g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest libclang-rt-14-dev
       libgmp-dev:arm64 libstdc++6:arm64)
armhf=(g++-arm-linux-gnueabihf qemu-user googletest libgmp-dev:armhf libstdc++6:armhf)
i686=(g++-i686-linux-gnu qemu-user googletest libgmp-dev:i386 libstdc++6:i386)
s390x=(g++-s390x-linux-gnu qemu-user googletest mmdebstrap)
package=(lintian groff mandoc mmdebstrap)
s390x_sysroot=/opt/sysroots/s390x-linux-gnu

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# Debian multiarch: another CPU's libraries installed beside the host's.
foreign() {
  dpkg --print-foreign-architectures | grep -qx "$1" || $sudo dpkg --add-architecture "$1"
}

wanted=()
sysroot=""
for group in "${@:-base}"; do
  case $group in
    base) wanted+=("${base[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    cross) wanted+=("${cross[@]}"); foreign arm64 ;;
    armhf) wanted+=("${armhf[@]}"); foreign armhf ;;
    i686) wanted+=("${i686[@]}"); foreign i386 ;;
    s390x) wanted+=("${s390x[@]}"); sysroot=$s390x_sysroot ;;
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

if [ -n "$sysroot" ] && [ ! -e "$sysroot/usr/include/s390x-linux-gnu/gmp.h" ]; then
  . /etc/os-release
  $sudo rm -rf "$sysroot"
  $sudo mkdir -p "$(dirname "$sysroot")"
  $sudo mmdebstrap --quiet --variant=extract --arch=s390x --include=libgmp-dev,libstdc++6 \
    "$VERSION_CODENAME" "$sysroot"
fi
