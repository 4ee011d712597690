# minizip for the builds that Debian packages no minizip for: the Windows build compiles its unzip
# and zip over MinGW's zlib, the browser build its unzip over zlib's inflate compiled alongside it
# (the page writes no game file). Both come from Debian's zlib source package, which
# scripts/install-deps.sh fetches.
set(MURVO_ZLIB_SOURCE /usr/local/src/murvo3d/zlib CACHE PATH
  "Debian's zlib source package, unpacked: minizip's unzip is in contrib/minizip")

function(murvo_add_minizip_from_source target)
  set(zlib ${MURVO_ZLIB_SOURCE})
  if(NOT EXISTS ${zlib}/contrib/minizip/unzip.c)
    message(FATAL_ERROR "${zlib}/contrib/minizip/unzip.c is missing: run scripts/install-deps.sh")
  endif()
  # Game files are never encrypted, and are read and written in memory: ioapi's stdio files go
  # unused.
  add_library(${target} STATIC ${zlib}/contrib/minizip/unzip.c ${zlib}/contrib/minizip/ioapi.c)
  target_compile_definitions(${target} PRIVATE NOUNCRYPT NOCRYPT IOAPI_NO_64)
  target_include_directories(${target} SYSTEM PUBLIC ${zlib}/contrib/minizip)
  if(EMSCRIPTEN)
    target_sources(${target} PRIVATE ${zlib}/adler32.c ${zlib}/crc32.c ${zlib}/inflate.c
      ${zlib}/inftrees.c ${zlib}/inffast.c ${zlib}/zutil.c)
    target_include_directories(${target} SYSTEM PUBLIC ${zlib})
    # The CRC-32 tables are made when first needed rather than downloaded with the module.
    target_compile_definitions(${target} PRIVATE DYNAMIC_CRC_TABLE)
  else()
    target_sources(${target} PRIVATE ${zlib}/contrib/minizip/zip.c)
    find_package(ZLIB REQUIRED)
    target_link_libraries(${target} PUBLIC ZLIB::ZLIB)
  endif()
endfunction()
