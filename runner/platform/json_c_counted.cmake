# json-c's archive copied with its allocation calls renamed to json_c_heap's, and the copy checked:
# a call of the C library's that hands back a heap block, left in it, would have its refusals
# uncounted (a later json-c may call one the lists do not name), so the build fails naming it.
#   -DARCHIVE=<json-c's archive> -DOUTPUT=<the copy> -DWORK=<a folder of its own>
#   -DOBJCOPY= -DAR= -DNM=<the tools>
#   -DRENAMES=<old=new,...>  every member's calls
#   -DTOKENER=<the tokener's member> -DTOKENER_RENAMES=<old=new,...>  its calls, after RENAMES
# The copy is written to OUTPUT only once it passes.
cmake_minimum_required(VERSION 3.20)
set(made ${OUTPUT}.made)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "json-c's counted copy: '${ARGN}' failed (${code}): ${out}${err}")
  endif()
endfunction()
function(renames_of given out)
  string(REPLACE "," ";" list "${given}")
  set(words)
  foreach(rename IN LISTS list)
    list(APPEND words --redefine-sym ${rename})
  endforeach()
  set(${out} ${words} PARENT_SCOPE)
endfunction()

renames_of("${RENAMES}" words)
run(${OBJCOPY} ${words} ${ARCHIVE} ${made})
# The tokener's own copy of a member's name is the one block json-c does not check.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${AR} t ${made} OUTPUT_VARIABLE members)
string(REGEX MATCH "(^|\n)${TOKENER}\n" found "${members}")
if(NOT found)
  message(FATAL_ERROR "json-c's archive ${ARCHIVE} has no member ${TOKENER}: its tokener's renames have no place")
endif()
execute_process(COMMAND ${AR} x ${made} ${TOKENER} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code)
renames_of("${TOKENER_RENAMES}" words)
run(${OBJCOPY} ${words} ${WORK}/${TOKENER})
run(${AR} r ${made} ${WORK}/${TOKENER})

# What the copy still calls, member by member ("archive:member: U name").
execute_process(COMMAND ${NM} -A --undefined-only ${made} OUTPUT_VARIABLE calls RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "json-c's counted copy: ${NM} could not read ${made}")
endif()
set(allocations malloc calloc realloc reallocarray aligned_alloc memalign posix_memalign valloc pvalloc strdup strndup
    __strdup __strndup wcsdup asprintf vasprintf __asprintf_chk __vasprintf_chk duplocale newlocale open_memstream
    open_wmemstream getline getdelim __getdelim realpath canonicalize_file_name get_current_dir_name tempnam scandir
    scandir64 glob glob64 backtrace_symbols)
string(REPLACE "\n" ";" lines "${calls}")
set(left)
foreach(line IN LISTS lines)
  if(line MATCHES "^[^:]*:([^:]*):.* U ([^ ]+)$")
    set(member ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(name IN_LIST allocations)
      list(APPEND left "${member} calls the C library's ${name}")
    endif()
    if(member STREQUAL TOKENER AND name STREQUAL "JsonCHeap_Strdup")
      list(APPEND left "${member} calls JsonCHeap_Strdup, not its own name copy")
    endif()
  endif()
endforeach()
if(left)
  # One line a call, as said (a fatal error's text is reflowed).
  foreach(call IN LISTS left)
    message(NOTICE "json-c's counted copy of ${ARCHIVE}: ${call}")
  endforeach()
  message(FATAL_ERROR "json-c's counted copy still calls an allocation of its own: add each to the renames in "
                      "runner/platform/CMakeLists.txt with a counting function in json_c_heap.cpp")
endif()
file(RENAME ${made} ${OUTPUT})
