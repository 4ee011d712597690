# stage_game_page.cmake -- puts the game page in OUT: FILES from SOURCE (web/), and the engine's
# murvo3d.js and murvo3d.wasm from ENGINE (a web build's page folder) when that build has made them
foreach(file IN LISTS FILES)
  file(COPY_FILE ${SOURCE}/${file} ${OUT}/${file} ONLY_IF_DIFFERENT)
endforeach()
foreach(file IN ITEMS murvo3d.js murvo3d.wasm)
  if(EXISTS ${ENGINE}/${file})
    file(COPY_FILE ${ENGINE}/${file} ${OUT}/${file} ONLY_IF_DIFFERENT)
  endif()
endforeach()
