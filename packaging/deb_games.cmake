# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the installed tree of the Debian
# package, before it is packed: Debian keeps games in /usr/games. The folder
# of the programs (CPACK_FIGHTFRONT_BINDIR, one level below the prefix) is
# renamed, so the program still finds its pack by the same relative path
# (../share/fightfront by default), and the caller the programs beside it.
foreach(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_PACKAGING_INSTALL_PREFIX})
  if(NOT CPACK_FIGHTFRONT_BINDIR STREQUAL "games" AND IS_DIRECTORY ${root}/${CPACK_FIGHTFRONT_BINDIR})
    file(RENAME ${root}/${CPACK_FIGHTFRONT_BINDIR} ${root}/games)
  endif()
endforeach()
