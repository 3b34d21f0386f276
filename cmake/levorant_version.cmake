# The version, read from the public header, where it is written once (so
# that every copy of the header, installed or used from the sources, carries
# it). Everything that needs the version reads it here: the project, its
# test of the version's copies and the release script.
#
#   include(cmake/levorant_version.cmake)   sets LEVORANT_VERSION (1.2.3.4) and
#                                           LEVORANT_VERSION_MAJOR, _MINOR, _PATCH, _TWEAK
#   cmake -P cmake/levorant_version.cmake   prints LEVORANT_VERSION
get_filename_component(levorant_version_header ${CMAKE_CURRENT_LIST_DIR}/../include/levorant.h ABSOLUTE)
file(STRINGS ${levorant_version_header} levorant_version_lines
  REGEX "^#define LEVORANT_VERSION_(MAJOR|MINOR|PATCH|TWEAK) [0-9]+$")
set(LEVORANT_VERSION "")
foreach(part MAJOR MINOR PATCH TWEAK)
  if(NOT levorant_version_lines MATCHES "LEVORANT_VERSION_${part} ([0-9]+)")
    message(FATAL_ERROR "${levorant_version_header} lacks #define LEVORANT_VERSION_${part} <number>")
  endif()
  set(LEVORANT_VERSION_${part} ${CMAKE_MATCH_1})
  string(APPEND LEVORANT_VERSION ".${CMAKE_MATCH_1}")
endforeach()
string(SUBSTRING ${LEVORANT_VERSION} 1 -1 LEVORANT_VERSION)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${LEVORANT_VERSION})
endif()
