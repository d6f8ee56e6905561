# 64-bit ARM Linux with Debian's cross compiler; the libraries are the arm64 packages
# installed beside the native ones (multiarch).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# Programs built here run through the user-mode emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
