# Packaging.cmake -- where `cmake --install` puts things, and the release packages CPack makes:
# the 32-bit Windows zip (everything beside the exe) and the Linux .tar.gz and .deb (bin/, share/).
set(MURVO_PACKAGE_NAME murvo3d)

if(WIN32)
  # Unzip and play: the exe, its tools and the level folders side by side, since the exe finds
  # assets\ relative to its working directory.
  set(MURVO_INSTALL_BINDIR .)
  set(MURVO_INSTALL_DATADIR .)
else()
  include(GNUInstallDirs)
  set(MURVO_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(MURVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/${MURVO_PACKAGE_NAME})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${MURVO_INSTALL_DATADIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${MURVO_INSTALL_DATADIR}/docs)
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/README-win32.txt.in
    ${CMAKE_BINARY_DIR}/generated/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/generated/README.txt DESTINATION ${MURVO_INSTALL_DATADIR})
endif()

set(CPACK_PACKAGE_NAME ${MURVO_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Murvo Engine 3D developers")
set(CPACK_PACKAGE_CONTACT "Murvo Engine 3D developers <murvo3d@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Small first-person raycasting engine with a textured maze, doors and sprites")
set(CPACK_PACKAGE_DESCRIPTION
  "Murvo Engine 3D draws a 32 x 32 tile maze with textured walls, doors and billboard sprites into a 320 x 240 software framebuffer shown four times enlarged. It comes with the game, its tools (murvo-level for levels, murvo-pack for texture packs, murvo-shot for frames as PNGs without a window), a demo level and the guides.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${MURVO_PACKAGE_NAME}-${PROJECT_VERSION}-win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME ${MURVO_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  # The runtime libraries (SDL2, libpng, the C and C++ runtimes) as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
