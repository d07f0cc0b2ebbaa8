# The Windows build (MinGW-w64, cmake/mingw-w64-x86_64.cmake): what differs
# in how the libraries are used and how the build's own programs run.

# SDL2's pkg-config file asks for the GUI subsystem for every program that
# links it, tests included: only the programs a player starts from Explorer
# get it (packaging/windows). It also renames main to SDL_main, for SDL2main
# to call; every program here keeps its own main, and its manifest gives it
# UTF-8 arguments.
get_target_property(sdl2_link_options PkgConfig::SDL2 INTERFACE_LINK_OPTIONS)
if(sdl2_link_options)
  list(REMOVE_ITEM sdl2_link_options -mwindows)
  set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_OPTIONS "${sdl2_link_options}")
endif()
get_target_property(sdl2_compile_options PkgConfig::SDL2 INTERFACE_COMPILE_OPTIONS)
if(sdl2_compile_options)
  list(REMOVE_ITEM sdl2_compile_options -Dmain=SDL_main)
  set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_COMPILE_OPTIONS "${sdl2_compile_options}")
endif()

# The GCC runtime, libstdc++, winpthread and zlib linked in, so that a
# program needs no DLL but SDL2.dll and the system's own. -static only
# changes how -l libraries are looked up: SDL2 is linked through its import
# library, named by its full path.
add_link_options(-static)
# Each program statically linked carries its own copy of libstdc++; the
# linker keeps only the functions and data it reaches (the zip holds at
# most 3 MB).
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections> $<$<COMPILE_LANGUAGE:C,CXX>:-fdata-sections>)
add_link_options(-Wl,--gc-sections)

# GCC for MinGW-w64 checks the formats of format(printf) functions against
# msvcrt's printf, which knows no %zu; the programs' printf is MinGW-w64's
# own, a C99 one (libstdc++ asks for it), and the Linux build checks the same
# formats against it.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Wno-format>)

# SDL2.dll beside the programs of the build folder, as in the zip.
set(FIGHTFRONT_SDL2_DLL ${SDL2_PREFIX}/bin/SDL2.dll)
if(NOT EXISTS ${FIGHTFRONT_SDL2_DLL})
  message(FATAL_ERROR "SDL2.dll is not in ${SDL2_PREFIX}/bin (scripts/windows.sh builds it)")
endif()
configure_file(${FIGHTFRONT_SDL2_DLL} ${CMAKE_BINARY_DIR}/SDL2.dll COPYONLY)

# The build's own steps (the data pack, the icon) and the tests run the
# Windows programs under Wine, in a prefix of the build folder's own, with
# the build folder's SDL2.dll for those in its subfolders.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(FIGHTFRONT_WINE wine)
  if(FIGHTFRONT_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine ${CMAKE_BINARY_DIR})
  endif()
endif()
# A test program lists its tests when ctest runs, not after every link: a
# start of Wine is a second.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
