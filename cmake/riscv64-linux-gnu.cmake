# 64-bit RISC-V (RV64GC). Debian 12 builds no riscv64 packages: the tests run
# on the C and C++ libraries of the cross compiler's own root, and those whose
# oracle needs GMP are reported as skipped with this reason.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(cross_triplet riscv64-linux-gnu)
set(cross_multiarch riscv64-linux-gnu)
set(cross_qemu qemu-riscv64)
set(cross_sysroot /usr/riscv64-linux-gnu)
set(gmp_missing "Debian 12 builds no riscv64 packages, so there is no GMP for riscv64")
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
