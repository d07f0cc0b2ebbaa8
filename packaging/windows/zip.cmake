# cmake -DNAME=... -DOUT=... -DSOURCE=... -DPROGRAMS=a.exe|b.exe -DSDL2_DLL=...
#       -DDATA=... -DLICENSES=... -DSTRIP=... -P zip.cmake
# Lays out OUT/NAME/ as a Windows player unpacks it and packs it into
# OUT/NAME.zip (one folder, NAME, inside):
#   *.exe, SDL2.dll       the programs, stripped, and the one DLL they need
#   data\                 the data pack
#   README.txt, docs\     the README and the docs, UTF-8 with CRLF line ends
#   licenses\             ours and those of what the programs carry
# At most 3 MB: a larger zip is an error.
set(stage ${OUT}/${NAME})
set(zip ${OUT}/${NAME}.zip)
file(REMOVE_RECURSE ${stage})
file(REMOVE ${zip})
file(MAKE_DIRECTORY ${stage}/data ${stage}/docs ${stage}/licenses)

string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
foreach(program ${PROGRAMS} ${SDL2_DLL})
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${STRIP} --strip-unneeded -o ${stage}/${name} ${program} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${STRIP} could not strip ${program}")
  endif()
endforeach()

file(GLOB pack_files ${DATA}/*)
if(NOT pack_files)
  message(FATAL_ERROR "no data pack in ${DATA}")
endif()
file(COPY ${pack_files} DESTINATION ${stage}/data)

# windows_text(TO TEXT): TEXT as a Windows text file TO: a UTF-8 byte order
# mark (Notepad before Windows 10 1903 reads UTF-8 only with it) and CRLF.
string(ASCII 239 187 191 bom)
function(windows_text to body)
  string(REPLACE "\r\n" "\n" body "${body}")
  string(REPLACE "\n" "\r\n" body "${body}")
  file(WRITE ${to} "${bom}${body}")
endfunction()
function(text from to)
  file(READ ${from} body)
  windows_text(${to} "${body}")
endfunction()
# licence(TO FROM...): the files FROM one after the other in licenses\TO.
function(licence to)
  set(body "")
  foreach(from ${ARGN})
    if(NOT EXISTS ${from})
      message(FATAL_ERROR "licence text ${from} is missing")
    endif()
    file(READ ${from} part)
    if(NOT body STREQUAL "")
      string(APPEND body "\n----------------------------------------------------------------------------\n${from}:\n\n")
    endif()
    string(APPEND body "${part}")
  endforeach()
  windows_text(${stage}/licenses/${to} "${body}")
endfunction()

text(${SOURCE}/README.md ${stage}/README.txt)
foreach(doc behaviour datapack handoff)
  text(${SOURCE}/docs/${doc}.md ${stage}/docs/${doc}.txt)
endforeach()

licence(fightfront.txt ${SOURCE}/LICENSE)
licence(SDL2.txt ${LICENSES}/SDL2.txt)
licence(libpng.txt ${LICENSES}/libpng.txt)
licence(zlib.txt /usr/share/doc/libz-mingw-w64-dev/copyright)
licence(tomlplusplus.txt /usr/share/doc/libtomlplusplus-dev/copyright)
licence(gcc-runtime.txt /usr/share/doc/gcc-mingw-w64-base/copyright /usr/share/common-licenses/GPL-3)
licence(mingw-w64.txt /usr/share/doc/mingw-w64-common/copyright)
windows_text(${stage}/licenses/README.txt
"fightfront.txt    fightfront: the programs, the data pack and the docs
SDL2.txt          SDL2 (SDL2.dll): window, sound, game pads
libpng.txt        libpng, in the programs: PNG pictures
zlib.txt          zlib, in the programs: PNG compression
tomlplusplus.txt  toml++, in fightfront.exe: the settings file
gcc-runtime.txt   GCC's runtime and the C++ library (libgcc, libstdc++), in the
                  programs under the GCC Runtime Library Exception
mingw-w64.txt     MinGW-w64's runtime and winpthreads, in the programs
")

execute_process(COMMAND zip -q -9 -X -r ${zip} ${NAME} WORKING_DIRECTORY ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip could not write ${zip}")
endif()
file(SIZE ${zip} size)
message(STATUS "${zip}: ${size} bytes")
if(size GREATER 3000000)
  message(FATAL_ERROR "${zip} is ${size} bytes, more than 3 MB")
endif()
