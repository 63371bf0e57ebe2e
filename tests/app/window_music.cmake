# window_music.cmake: the window plays the scene's music from the moment its sound device opens, at the volume the
# settings stored. SDL's disk audio driver writes what the device would play to a file, which is read back here.
# Run by ctest (with SDL's dummy video driver) as
#   cmake -DSIXREALMS=<the executable> -DWORK=<a scratch folder> -P window_music.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK}")
set(ENV{SDL_AUDIODRIVER} disk)

# name | stored music volume (empty: none stored) | music heard
set(cases
    "default-volume||yes"
    "muted|0|no")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 volume)
  list(GET fields 2 heard)
  set(data "${WORK}/data-${name}")
  file(MAKE_DIRECTORY "${data}")
  if(NOT volume STREQUAL "")
    file(WRITE "${data}/preferences.json"
         "{\n  \"version\": 1,\n  \"values\": {\n    \"AudioSourceVolume\": {\"float\": ${volume}}\n  }\n}\n")
  endif()
  set(played "${WORK}/${name}.raw")
  set(ENV{SDL_DISKAUDIOFILE} "${played}")
  execute_process(COMMAND "${SIXREALMS}" --scene LevelForest_01_Scene --seconds 0.5 --data-dir "${data}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS "${played}")
    string(APPEND failures "${name}: the run failed (status ${status}) or opened no sound device: ${err}\n")
    continue()
  endif()
  file(READ "${played}" samples HEX)
  string(LENGTH "${samples}" length)
  string(REGEX MATCH "[1-9a-f]" sound "${samples}")
  if(length EQUAL 0)
    string(APPEND failures "${name}: the device was given nothing to play\n")
  elseif(heard STREQUAL "yes" AND NOT sound)
    string(APPEND failures "${name}: the device played only silence, expected the music\n")
  elseif(heard STREQUAL "no" AND sound)
    string(APPEND failures "${name}: the device played sound, expected silence\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
