# Header-only libraries from Debian's packages (CLI11, nlohmann-json, stb, ...), usable by the native
# and the cross build alike: each target sees a folder holding a link to just that library's headers,
# since a cross compiler must not see the rest of the host's /usr/include.
function(murvo_host_headers target subdir)
  set(root "${CMAKE_BINARY_DIR}/host-headers/${target}")
  if(NOT EXISTS "/usr/include/${subdir}")
    message(FATAL_ERROR "/usr/include/${subdir} is missing: run scripts/install-deps.sh")
  endif()
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "/usr/include/${subdir}" "${root}/${subdir}" SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE "${root}")
endfunction()
