# The engine's layers as libraries that link downwards only. Each library compiles against an
# include root of its own that holds links to the folders it may use and to platform/winapi.h,
# so an include of a folder above it (or beside it) fails to build.

set(MURVO_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# murvo_include_only(TARGET FOLDER...): TARGET and whatever links it see FOLDER... of the tree and
# the platform's contract, platform/winapi.h and platform/key_table.h, nothing else of it.
function(murvo_include_only target)
  set(root ${MURVO_INCLUDE_ROOTS}/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  if(NOT "platform" IN_LIST ARGN)
    file(MAKE_DIRECTORY ${root}/platform)
    foreach(contract IN ITEMS winapi.h key_table.h)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/platform/${contract} ${root}/platform/${contract} SYMBOLIC)
    endforeach()
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# murvo_add_engine_library(NAME FOLDER... ): an engine library that sees FOLDER..., exception- and
# RTTI-free, on the frame's hot path; its sources are added by its folder's CMakeLists.txt. It is
# an object library: murvo_engine gathers the objects of all of them into one archive, so a
# program's link line keeps the engine before its platform layer.
function(murvo_add_engine_library name)
  add_library(${name} OBJECT)
  murvo_include_only(${name} ${ARGN})
  target_link_libraries(${name} PUBLIC murvo_warnings PRIVATE murvo_hot_path)
  if(NOT MSVC)
    target_compile_options(${name} PRIVATE -fno-exceptions -fno-rtti)
  endif()
endfunction()
