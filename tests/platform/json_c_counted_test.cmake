# The check json_c_counted.cmake makes of json-c's counted copy, run as the build runs it: the
# copy made with the build's renames passes; one made with any rename left out fails naming the
# call left, and so does one of a json-c that calls an allocation no rename names (the archive
# with its tokener's strchr made a strndup, as a later json-c might call), and one whose
# tokener's copy of a member's name is left to the counting strdup, which may answer null.
# -DSCRIPT=<json_c_counted.cmake> -DRENAMES=<old=new,...> -DWORK=<a folder> and the script's own
# -DARCHIVE= -DOBJCOPY= -DAR= -DNM= -DTOKENER= -DTOKENER_RENAMES=
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(given -DOBJCOPY=${OBJCOPY} -DAR=${AR} -DNM=${NM} -DTOKENER=${TOKENER} -DTOKENER_RENAMES=${TOKENER_RENAMES})
# The script's outcome for that archive and that list: its exit code and what it said.
function(copy_with archive renames out_code out_said)
  execute_process(COMMAND ${CMAKE_COMMAND} ${given} -DARCHIVE=${archive} -DRENAMES=${renames} -DOUTPUT=${WORK}/copy.a
                          -DWORK=${WORK}/member -P ${SCRIPT}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_code} ${code} PARENT_SCOPE)
  set(${out_said} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures)
copy_with(${ARCHIVE} "${RENAMES}" code said)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/copy.a)
  list(APPEND failures "the build's own renames were refused: ${said}")
endif()

string(REPLACE "," ";" renames "${RENAMES}")
foreach(rename IN LISTS renames)
  string(REGEX REPLACE "=.*" "" call "${rename}")
  set(fewer ${renames})
  list(REMOVE_ITEM fewer ${rename})
  list(JOIN fewer "," fewer)
  file(REMOVE ${WORK}/copy.a)
  copy_with(${ARCHIVE} "${fewer}" code said)
  if(code EQUAL 0 OR EXISTS ${WORK}/copy.a OR NOT said MATCHES "calls the C library's ${call}\n")
    list(APPEND failures "with ${call} left out: exit ${code}: ${said}")
  endif()
endforeach()

execute_process(COMMAND ${OBJCOPY} --redefine-sym strchr=strndup ${ARCHIVE} ${WORK}/later.a RESULT_VARIABLE code)
file(REMOVE ${WORK}/copy.a)
copy_with(${WORK}/later.a "${RENAMES}" code said)
if(code EQUAL 0 OR EXISTS ${WORK}/copy.a OR NOT said MATCHES "json_tokener.c.o calls the C library's strndup")
  list(APPEND failures "a json-c calling strndup: exit ${code}: ${said}")
endif()

# The tokener's name copy left to the counting strdup, which may answer null.
execute_process(COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${OBJCOPY} -DAR=${AR} -DNM=${NM} -DTOKENER=${TOKENER}
                        -DTOKENER_RENAMES=free=JsonCHeap_TokenerFree -DARCHIVE=${ARCHIVE} -DRENAMES=${RENAMES}
                        -DOUTPUT=${WORK}/copy.a -DWORK=${WORK}/member -P ${SCRIPT}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code EQUAL 0 OR NOT "${out}${err}" MATCHES "${TOKENER} calls JsonCHeap_Strdup, not its own name copy")
  list(APPEND failures "the tokener's name copy left out: exit ${code}: ${out}${err}")
endif()

if(failures)
  list(JOIN failures "\n" said)
  message(FATAL_ERROR "${said}")
endif()
