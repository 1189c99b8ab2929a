# check-install.cmake: installs a build into a scratch prefix and plays a scenario with the
# installed game, which must find its content under the prefix alone; then moves that content
# away, and the game must say where it looked and exit with status 1. Run with
#   cmake -DBUILD=<build dir> -DSCRATCH=<empty scratch dir> -P tools/check-install.cmake
foreach(v BUILD SCRATCH)
  if(NOT ${v})
    message(FATAL_ERROR "check-install: pass -D${v}=...")
  endif()
endforeach()

set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check-install: cmake --install failed (${rc}):\n${out}")
endif()
foreach(f bin/ovalune share/ovalune/build.json)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "check-install: the install has no ${f}")
  endif()
endforeach()
if(EXISTS ${prefix}/bin/ovalune-content.txt)
  message(FATAL_ERROR "check-install: the build tree's content marker was installed")
endif()

# The start-up scene hands over to the main menu: both come from the installed content.
file(WRITE ${SCRATCH}/installed.scn "expect scene Startup\nscene MainMenu\nexpect scene MainMenu\n")
function(play_installed result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME
      ${prefix}/bin/ovalune run --headless --script ${SCRATCH}/installed.scn
      --data-dir ${SCRATCH}/data --fresh-data
    WORKING_DIRECTORY ${SCRATCH}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

play_installed(rc out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "2 passed, 0 failed")
  message(FATAL_ERROR "check-install: the installed game did not play the scenario (${rc}):\n${out}")
endif()

file(RENAME ${prefix}/share/ovalune ${prefix}/share/ovalune-moved)
play_installed(rc out)
if(NOT rc EQUAL 1 OR NOT out MATCHES "looked in [^\n]*/share/ovalune")
  message(FATAL_ERROR "check-install: with its content moved away the installed game should name "
    "where it looked and exit with 1; it exited with ${rc}:\n${out}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "check-install: the installed game plays from its prefix and names where it looked")
