# Cross build for AArch64 Linux with Debian's cross compiler (gcc-aarch64-linux-gnu and
# g++-aarch64-linux-gnu) and the arm64 libraries of Debian's multiarch (libsdl2-dev:arm64 and
# the rest, after `dpkg --add-architecture arm64`; .ci/install-deps --for-aarch64 installs them).
# The programs the build makes, its tests and the tools it runs at build time run under
# qemu-aarch64 (qemu-user), named as the cross-compiling emulator: binfmt_misc is not needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and their CMake and pkg-config files under /usr/lib/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(FACES_QEMU_AARCH64 qemu-aarch64 REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${FACES_QEMU_AARCH64})
endif()
