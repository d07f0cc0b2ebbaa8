# Cross-building for 64-bit Windows with Debian's MinGW-w64 GCC, posix thread
# model (std::mutex and std::thread need it). scripts/windows.sh passes
# FIGHTFRONT_WIN_PREFIX, the folder into which it built SDL2, libpng,
# GoogleTest and the header-only toml++ for this toolchain; CMake looks for
# libraries and headers there and in the MinGW-w64 system root only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FIGHTFRONT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FIGHTFRONT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FIGHTFRONT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FIGHTFRONT_MINGW}-windres)
set(CMAKE_AR ${FIGHTFRONT_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${FIGHTFRONT_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${FIGHTFRONT_MINGW}-strip CACHE FILEPATH "")

# Passed on to the try_compile projects of the libraries' own checks.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FIGHTFRONT_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${FIGHTFRONT_MINGW})
if(FIGHTFRONT_WIN_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${FIGHTFRONT_WIN_PREFIX})
  # pkg-config reads the prefix's .pc files, never the build machine's.
  set(ENV{PKG_CONFIG_LIBDIR} ${FIGHTFRONT_WIN_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# zlib linked in: Debian's libz-mingw-w64-dev has its DLL's import library
# too, which CMake would take first.
set(ZLIB_LIBRARY /usr/${FIGHTFRONT_MINGW}/lib/libz.a CACHE FILEPATH "zlib for Windows, static")

# SDL2.dll with the GCC runtime linked in, so that it needs no other DLL.
# (The programs link everything statically: cmake/windows.cmake.)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc")
