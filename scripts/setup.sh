#!/usr/bin/env bash
# Installs what building and testing need, where it is missing (Debian).
set -euo pipefail
packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
          valgrind hyperfine bc)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# ---- Windows builds ----
# The MinGW-w64 cross compiler, Wine to run the Windows programs and tests, and
# GoogleTest's source, which the cross build compiles.
windows_missing=()
for p in g++-mingw-w64-x86-64 wine64 wine googletest; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || windows_missing+=("$p")
done
if [ ${#windows_missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${windows_missing[@]}"
fi

# ---- Second CPU (64-bit ARM) and fuzzing ----
# The aarch64 cross compiler and qemu-user to run what it builds; GoogleTest's
# source, which the cross build compiles; the arm64 GMP that the triarea
# oracle tests link, with the arm64 libraries they run on (Debian multiarch).
# libFuzzer comes with clang's run-time libraries.
cross_packages=(g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest libclang-rt-14-dev
                libgmp-dev:arm64 libstdc++6:arm64)
cross_missing=()
for p in "${cross_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || cross_missing+=("$p")
done
if [ ${#cross_missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${cross_missing[@]}"
fi
