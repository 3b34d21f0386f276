# The host's folders include each other in one direction only, the table
# writer nothing of the readers, and formats/ includes nothing but itself:
#   cmake -DSOURCE_DIR=<the source tree> -P cli/tests/layering_test.cmake
# Each folder of cli/ may include from the folders listed with it (by the
# folder's path, "streams/utf8.h"); any other quoted include is a header
# from outside the host (formats/, the headers of src/ that a host may use,
# levorant.h), which the build's include paths decide.
cmake_minimum_required(VERSION 3.25)

set(host_layers
  "streams:streams"
  "lines:streams,lines"
  "tables:streams,lines,tables"
  "program:streams,lines,tables,program")
set(host_folders streams lines tables program tests)

set(problems "")
foreach(layer IN LISTS host_layers)
  string(REPLACE ":" ";" parts "${layer}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB sources ${SOURCE_DIR}/cli/${folder}/*.h ${SOURCE_DIR}/cli/${folder}/*.cpp)
  if(NOT sources)
    string(APPEND problems "  cli/${folder}/ holds no sources\n")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"")
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
      if(header MATCHES "^([^/]+)/")
        set(from ${CMAKE_MATCH_1})
        if(from IN_LIST host_folders AND NOT from IN_LIST allowed)
          string(APPEND problems "  ${name} includes ${header}: cli/${folder}/ may include from ${allowed}\n")
        endif()
      elseif(NOT header STREQUAL "levorant.h")
        string(APPEND problems "  ${name} includes ${header} without its folder\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# The table writer takes rows (tables/table_row.h), never the readers.
foreach(source IN ITEMS cli/tables/table_output.h cli/tables/table_output.cpp)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"tables/table_input.h\"")
  if(includes)
    string(APPEND problems "  ${source} includes tables/table_input.h: the writer needs no reader\n")
  endif()
endforeach()

file(GLOB sources ${SOURCE_DIR}/formats/*.h ${SOURCE_DIR}/formats/*.cpp)
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^#include \"")
  file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
    if(header MATCHES "/" OR NOT EXISTS ${SOURCE_DIR}/formats/${header})
      string(APPEND problems "  ${name} includes ${header}: formats/ includes only its own headers\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes across the layers:\n${problems}")
endif()
