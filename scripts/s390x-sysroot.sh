#!/usr/bin/env bash
# Makes /opt/sysroots/s390x-linux-gnu: the s390x libraries that the s390x cross
# build's tests link and run on (GMP, the C++ library, the C library). Debian's
# security archive has no s390x packages, so an s390x C library cannot sit
# beside the host's updated one as multiarch requires; this sysroot holds a
# consistent set from the release instead. Needs scripts/setup.sh s390x first.
set -euo pipefail

sysroot=/opt/sysroots/s390x-linux-gnu
[ ! -e "$sysroot/usr/include/s390x-linux-gnu/gmp.h" ] || exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
. /etc/os-release
"${sudo[@]}" rm -rf "$sysroot"
"${sudo[@]}" mkdir -p "$(dirname "$sysroot")"
"${sudo[@]}" mmdebstrap --quiet --variant=extract --arch=s390x --include=libgmp-dev,libstdc++6 \
  "$VERSION_CODENAME" "$sysroot"
