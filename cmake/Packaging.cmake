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

# The README and the guides as installed: the commands they show name the programs as a user
# of the package runs them (murvo-level, not build/murvo-level) and the example level where the
# package puts it (examples/demo beside the docs, not build/examples/demo).
set(MURVO_INSTALLED_DOCS ${CMAKE_BINARY_DIR}/installed-docs)
set(MURVO_PROGRAMS murvo3d murvo-level murvo-pack murvo-shot)
file(GLOB_RECURSE doc_files RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*)
foreach(doc IN LISTS doc_files ITEMS README.md)
  if(doc MATCHES "\\.md$")
    file(READ ${PROJECT_SOURCE_DIR}/${doc} text)
    foreach(program IN LISTS MURVO_PROGRAMS)
      string(REPLACE "build/${program}" "${program}" text "${text}")
    endforeach()
    string(REPLACE "build/examples/demo" "examples/demo" text "${text}")
    file(CONFIGURE OUTPUT ${MURVO_INSTALLED_DOCS}/${doc} CONTENT "${text}" @ONLY)
  else()
    configure_file(${PROJECT_SOURCE_DIR}/${doc} ${MURVO_INSTALLED_DOCS}/${doc} COPYONLY)
  endif()
endforeach()
install(FILES ${MURVO_INSTALLED_DOCS}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${MURVO_INSTALL_DATADIR})
install(DIRECTORY ${MURVO_INSTALLED_DOCS}/docs/ DESTINATION ${MURVO_INSTALL_DATADIR}/docs)
# The example levels' sources beside the docs that name them.
install(FILES ${PROJECT_SOURCE_DIR}/examples/levels/courtyard.txt
  DESTINATION ${MURVO_INSTALL_DATADIR}/examples/levels)
install(FILES ${PROJECT_SOURCE_DIR}/examples/demo/level.txt
  DESTINATION ${MURVO_INSTALL_DATADIR}/examples/demo)
install(FILES ${PROJECT_SOURCE_DIR}/examples/tiled/draw_tiles.py
  ${PROJECT_SOURCE_DIR}/examples/tiled/starter.tsx ${PROJECT_SOURCE_DIR}/examples/tiled/starter.tmx
  ${PROJECT_SOURCE_DIR}/examples/tiled/starter.tiled-project
  DESTINATION ${MURVO_INSTALL_DATADIR}/examples/tiled)
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/README-win32.txt.in
    ${CMAKE_BINARY_DIR}/generated/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/generated/README.txt DESTINATION ${MURVO_INSTALL_DATADIR})
endif()

# Linux desktops: a menu entry, its icon (drawn by cmake/draw_icon.py) and a manual page for
# each program, made from its --help by help2man.
if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT MURVO_FUZZ)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(MURVO_HELP2MAN help2man REQUIRED)
  set(release_out ${CMAKE_BINARY_DIR}/release)
  set(release_files)
  foreach(icon_size 64 256)
    set(icon ${release_out}/icons/${icon_size}/murvo3d.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${release_out}/icons/${icon_size}
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/draw_icon.py ${icon_size} ${icon}
      DEPENDS ${PROJECT_SOURCE_DIR}/cmake/draw_icon.py
      COMMENT "Drawing the ${icon_size} x ${icon_size} icon")
    install(FILES ${icon}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${icon_size}x${icon_size}/apps)
    list(APPEND release_files ${icon})
  endforeach()
  set(man_murvo3d "walk through a maze of textured walls, doors and sprites")
  set(man_murvo-level "make, check and convert levels of Murvo Engine 3D")
  set(man_murvo-pack "build, check and extract texture packs and make game files of Murvo Engine 3D")
  set(man_murvo-shot "render frames of Murvo Engine 3D as PNGs without a window")
  foreach(program IN LISTS MURVO_PROGRAMS)
    set(page ${release_out}/man/${program}.1)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${release_out}/man
      COMMAND ${MURVO_HELP2MAN} --no-info --no-discard-stderr "--name=${man_${program}}"
        --output=${page} $<TARGET_FILE:${program}>
      DEPENDS ${program}
      COMMENT "Writing the manual page of ${program}")
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND release_files ${page})
  endforeach()
  add_custom_target(murvo_release_files ALL DEPENDS ${release_files})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/murvo3d.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

set(CPACK_PACKAGE_NAME ${MURVO_PACKAGE_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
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
