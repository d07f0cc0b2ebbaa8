# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the installed tree of the Debian
# package, before it is packed: Debian keeps games in /usr/games. The program
# still finds its pack at ../share/fightfront, and the caller the programs
# beside it.
foreach(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_PACKAGING_INSTALL_PREFIX})
  if(IS_DIRECTORY ${root}/bin)
    file(RENAME ${root}/bin ${root}/games)
  endif()
endforeach()
