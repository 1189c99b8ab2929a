# check-layers.cmake: the layers include only downwards. Run with
#   cmake -DROOT=<source dir> -P tools/check-layers.cmake
# Fails, naming each file and line, when the engine includes a header of the game, the window or
# the app, or the game includes one of the app (the window and the scenario runner).
if(NOT ROOT)
  message(FATAL_ERROR "check-layers: pass -DROOT=<source dir>")
endif()

# Folders of each layer, and the top folders whose headers it must not include.
set(game_dirs level chores care screens audio ads world)
set(layer_engine_dirs engine)
set(layer_engine_forbidden ${game_dirs} app tools)
set(layer_game_dirs ${game_dirs})
set(layer_game_forbidden app tools)

set(faults "")
foreach(layer engine game)
  list(JOIN layer_${layer}_forbidden "|" forbidden)
  foreach(dir ${layer_${layer}_dirs})
    file(GLOB_RECURSE files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
    foreach(f ${files})
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${forbidden})/")
      foreach(line ${lines})
        file(RELATIVE_PATH rel ${ROOT} ${f})
        string(STRIP "${line}" line)
        string(APPEND faults "  ${rel}: ${line}\n")
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "check-layers: a lower layer includes a header of a layer above it "
    "(engine < game < window and app); move what it needs down, or the code up:\n${faults}")
endif()
message(STATUS "check-layers: engine/ includes no game or app header; the game includes no app header")
