# Installing like any desktop program: the game and its tools in <prefix>/bin, everything
# they read in <prefix>/share/pebblequest (the generated assets, which already hold a copy
# of the committed levels, tile properties and map). The installed programs find that
# directory next to their own executable, so any prefix works. CPack builds a .deb of it.
include(GNUInstallDirs)

foreach(program pebblequest pebblequest-sim pebblequest-levels)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${PQ_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pebblequest)

set(CPACK_PACKAGE_NAME pebblequest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pebble Quest, a match-3 puzzle game with a world map of levels")
set(CPACK_PACKAGE_CONTACT "Pebble Quest developers <pebblequest@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The library dependencies are read from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(PQ_TESTS)
  add_test(NAME install_and_play
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_and_play.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_BINARY_DIR}/test-scratch/install)
  set_tests_properties(install_and_play PROPERTIES TIMEOUT 300)
endif()
