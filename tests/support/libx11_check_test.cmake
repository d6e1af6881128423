# cmake/require_libx11.cmake in a configure of its own, against a stand-in x11.pc of each version
# (and none) as the only package pkg-config finds: one older than 1.7 stops the configure with a
# line naming it, 1.7 and later pass.
# -DMODULE=<cmake/require_libx11.cmake> -DWORK=<a folder>
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.20)\nproject(libx11_check LANGUAGES NONE)\ninclude([[${MODULE}]])\n")
set(failures)
# version ("" for no x11.pc), whether the configure passes, what its output says
foreach(case IN ITEMS "1.6.12|NO|libX11 1.6.12 is older than 1.7, which the runner needs"
                      "1.6.99.901|NO|libX11 1.6.99.901 is older than 1.7"
                      "|NO|libX11 was not found \\(pkg-config x11\\): the runner needs libX11 1.7 or later"
                      "1.7.0|YES|" "1.8.4|YES|")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 version)
  list(GET case 1 passes)
  list(GET case 2 said)
  set(pc ${WORK}/pc_${version})
  file(MAKE_DIRECTORY ${pc})
  if(version)
    file(WRITE ${pc}/x11.pc "prefix=/nonexistent\nName: X11\nDescription: a stand-in\nVersion: ${version}\nLibs: -lX11\nCflags:\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_PATH PKG_CONFIG_LIBDIR=${pc}
                          ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build_${version}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps a message to its width.
  string(REGEX REPLACE "[ \n]+" " " out "${out}${err}")
  if(passes AND NOT code EQUAL 0)
    list(APPEND failures "libX11 '${version}': the configure stopped: ${out}")
  elseif(NOT passes AND code EQUAL 0)
    list(APPEND failures "libX11 '${version}': the configure passed: ${out}")
  elseif(said AND NOT out MATCHES "${said}")
    list(APPEND failures "libX11 '${version}': no line matching '${said}': ${out}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
