# murvo_pack_win32.cmake -- murvo-pack.exe under Wine: the generated textures extracted and built
# back give a whole pack, and check says so; an output is replaced whole, a read-only one refused.
# Run with -DPACK=murvo-pack.exe -DWORK=dir.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND wine "${PACK}" extract --generated gen WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE extracted)
if(NOT extracted EQUAL 0)
  message(FATAL_ERROR "extract --generated exited with ${extracted}")
endif()
set(slots)
foreach(slot 00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15)
  list(APPEND slots gen/slot${slot}.png)
endforeach()
execute_process(COMMAND wine "${PACK}" build ${slots} -o pack.bin WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE built)
file(SIZE "${WORK}/pack.bin" size)
if(NOT built EQUAL 0 OR NOT size EQUAL 1048584)
  message(FATAL_ERROR "build exited with ${built} and wrote ${size} bytes")
endif()
execute_process(COMMAND wine "${PACK}" check pack.bin WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE checked OUTPUT_VARIABLE report)
if(NOT checked EQUAL 0 OR NOT report MATCHES "^pack.bin: the game replaces slots 0-15\r?\n$")
  message(FATAL_ERROR "check exited with ${checked}: ${report}")
endif()
# An existing output is replaced whole; a read-only one is refused and left as it is.
execute_process(COMMAND wine "${PACK}" build gen/slot03.png -o pack.bin WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE replaced)
file(SIZE "${WORK}/pack.bin" size)
if(NOT replaced EQUAL 0 OR NOT size EQUAL 65544)
  message(FATAL_ERROR "a second build over pack.bin exited with ${replaced} and left ${size} bytes")
endif()
file(CHMOD "${WORK}/pack.bin" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
execute_process(COMMAND wine "${PACK}" build ${slots} -o pack.bin WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE refused ERROR_VARIABLE refusal)
file(SIZE "${WORK}/pack.bin" size)
if(NOT refused EQUAL 1 OR NOT size EQUAL 65544 OR NOT refusal MATCHES "pack.bin: is read-only")
  message(FATAL_ERROR "a build over a read-only pack.bin exited with ${refused}: ${refusal}")
endif()
