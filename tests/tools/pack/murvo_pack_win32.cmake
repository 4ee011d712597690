# murvo_pack_win32.cmake -- murvo-pack.exe under Wine: the generated textures extracted and built
# back give a whole pack, and check says so. Run with -DPACK=murvo-pack.exe -DWORK=dir.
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
