# Linux arm64 with Debian's cross compiler and the :arm64 libraries of a multiarch system
# (tools/cross-build.sh installs both). Programs built here run under qemu-user: ctest and the test
# discovery start them through CMAKE_CROSSCOMPILING_EMULATOR, which needs no binfmt registration.
# A few packages are unpacked into a folder of their own (ZEL_ARM64_EXTRA_ROOT): their headers and
# pkg-config files come first, and the emulator gives the programs its libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(NOT DEFINED ZEL_ARM64_EXTRA_ROOT)
  set(ZEL_ARM64_EXTRA_ROOT "$ENV{ZEL_ARM64_EXTRA_ROOT}")
endif()
if(NOT ZEL_ARM64_EXTRA_ROOT)
  set(ZEL_ARM64_EXTRA_ROOT /opt/zel-cross/aarch64-linux-gnu)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEL_ARM64_EXTRA_ROOT)
set(ZEL_ARM64_EXTRA_LIBDIR ${ZEL_ARM64_EXTRA_ROOT}/usr/lib/aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=${ZEL_ARM64_EXTRA_LIBDIR})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${ZEL_ARM64_EXTRA_LIBDIR}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${ZEL_ARM64_EXTRA_LIBDIR}")
set(CMAKE_PREFIX_PATH ${ZEL_ARM64_EXTRA_ROOT}/usr)
include_directories(BEFORE SYSTEM ${ZEL_ARM64_EXTRA_ROOT}/usr/include/aarch64-linux-gnu ${ZEL_ARM64_EXTRA_ROOT}/usr/include)
set(ENV{PKG_CONFIG_LIBDIR}
  "${ZEL_ARM64_EXTRA_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
