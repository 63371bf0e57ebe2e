# screenshot_size.cmake: a screenshot is drawn at the size the run asks for: --screen, else the input script's
# `screen` line, else the default window; the window opens at that size too. Run by ctest (with SDL's dummy
# video driver) as
#   cmake -DSIXREALMS=<the executable> -DWORK=<a scratch folder> -P screenshot_size.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/sized.txt" "# Six Realms input script\nscreen 320 200\n0.2 swipe 160 100 up 40\n")
file(WRITE "${WORK}/unsized.txt" "# Six Realms input script\n0.2 swipe 160 100 up 40\n")

# name | input script | extra arguments (split on spaces) | expected width | expected height
set(cases
    "script-size|sized.txt||320|200"
    "option-wins|sized.txt|--screen 400x300|400|300"
    "default-window|unsized.txt||1280|640")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 script)
  list(GET fields 2 extra)
  list(GET fields 3 width)
  list(GET fields 4 height)
  separate_arguments(extra UNIX_COMMAND "${extra}")
  set(shot "${WORK}/${name}.png")
  execute_process(
    COMMAND "${SIXREALMS}" --scene LevelForest_01_Scene --seconds 0.5 --input "${WORK}/${script}" ${extra}
            --screenshot "${shot}" --data-dir "${WORK}/data-${name}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS "${shot}")
    string(APPEND failures "${name}: the run failed (status ${status}): ${err}\n")
    continue()
  endif()
  # The PNG header: the IHDR chunk's width and height are the big-endian words at bytes 16 and 20.
  file(READ "${shot}" header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 hexWidth)
  string(SUBSTRING "${header}" 8 8 hexHeight)
  math(EXPR gotWidth "0x${hexWidth}")
  math(EXPR gotHeight "0x${hexHeight}")
  if(NOT gotWidth EQUAL width OR NOT gotHeight EQUAL height)
    string(APPEND failures "${name}: the screenshot is ${gotWidth}x${gotHeight}, expected ${width}x${height}\n")
  endif()
endforeach()
# The window that plays the sized script opens at its size: its recording says so in its own screen line.
execute_process(
  COMMAND "${SIXREALMS}" --scene LevelForest_01_Scene --seconds 0.5 --input "${WORK}/sized.txt"
          --record "${WORK}/window.txt" --data-dir "${WORK}/data-window"
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/window.txt")
  string(APPEND failures "window: the run failed (status ${status}): ${err}\n")
else()
  file(STRINGS "${WORK}/window.txt" screenLine REGEX "^screen ")
  if(NOT screenLine STREQUAL "screen 320 200")
    string(APPEND failures "window: the recording says \"${screenLine}\", expected \"screen 320 200\"\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
