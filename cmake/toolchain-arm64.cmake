# Cross-compiling for 64-bit ARM Linux (aarch64) with Debian's cross compiler
# (crossbuild-essential-arm64) against a sysroot of Debian's arm64 library packages.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake \
#         [-DCITYGAME_ARM64_SYSROOT=/path/to/sysroot]
#
# The sysroot defaults to build-arm64/sysroot beside the source tree, as scripts/cross-arm64.sh
# lays it out (arm64 .debs unpacked with dpkg-deb, /lib merged into /usr/lib). Programs of the
# build that run at build or test time (the level bake, test discovery, ctest) run under
# qemu-aarch64 with the sysroot as its library prefix.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CITYGAME_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-arm64/sysroot" CACHE PATH
    "Root of the arm64 libraries (Debian arm64 packages unpacked)")
get_filename_component(CITYGAME_ARM64_SYSROOT "${CITYGAME_ARM64_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${CITYGAME_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "no arm64 sysroot at ${CITYGAME_ARM64_SYSROOT}: run scripts/cross-arm64.sh, "
                      "or pass -DCITYGAME_ARM64_SYSROOT=DIR")
endif()

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_SYSROOT "${CITYGAME_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${CITYGAME_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR}
    "${CITYGAME_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${CITYGAME_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CITYGAME_ARM64_SYSROOT}")

# The libraries' own dependencies (libSDL2's X11 and Wayland, Mesa's) are found inside the sysroot.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${CITYGAME_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${CITYGAME_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")

find_program(CITYGAME_QEMU_AARCH64 qemu-aarch64)
if(CITYGAME_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CITYGAME_QEMU_AARCH64};-L;${CITYGAME_ARM64_SYSROOT}")
endif()
