# Cross-compiles for arm64 with Debian's cross compiler
# (crossbuild-essential-arm64) against the :arm64 libraries installed beside
# this machine's own (multiarch). Programs built with it run here under
# qemu's user-mode emulation, which is how ctest starts the tests.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and CMake packages from /usr/lib/aarch64-linux-gnu only.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The arm64 loader and libraries are found in their multiarch places.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
