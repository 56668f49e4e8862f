# 64-bit IBM Z, big-endian. Debian's security archive has no s390x packages,
# so the s390x libc cannot match the host's updated one as multiarch requires:
# the CPU's libraries come from a sysroot that scripts/s390x-sysroot.sh makes.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triplet s390x-linux-gnu)
set(cross_multiarch s390x-linux-gnu)
set(cross_qemu qemu-s390x)
set(cross_sysroot /opt/sysroots/s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
