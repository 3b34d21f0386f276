# Checks that a built library exports TaxCalculator and nothing else.
#
#   cmake -DLIBRARY=<file> -DFORMAT=ELF|PE [-DNM=<nm>] [-DOBJDUMP=<objdump>] -P check_exports.cmake
cmake_minimum_required(VERSION 3.21)

if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "no library at '${LIBRARY}'")
endif()

set(exports "")
if(FORMAT STREQUAL "ELF")
  # Dynamic symbols the library defines; the version node of the map file
  # (an absolute symbol, type A) is not a function or object.
  execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed (${result}): ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
      if(NOT CMAKE_MATCH_1 STREQUAL "A")
        list(APPEND exports "${CMAKE_MATCH_2}")
      endif()
    endif()
  endforeach()
elseif(FORMAT STREQUAL "PE")
  # Windows: the export table as `objdump -p` prints it. Every entry of the
  # export address table is an export, named or by ordinal only, and must be
  # named; TaxCalculator must sit at ordinal 1.
  execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed (${result}): ${errors}")
  endif()
  string(FIND "${listing}" "Export Address Table -- Ordinal Base" at)
  if(at EQUAL -1 OR NOT listing MATCHES "Export Address Table -- Ordinal Base ([0-9]+)")
    message(FATAL_ERROR "${LIBRARY} has no export table")
  endif()
  set(base ${CMAKE_MATCH_1})
  string(SUBSTRING "${listing}" ${at} -1 table)
  string(FIND "${table}" "[Ordinal/Name Pointer] Table" names_at)
  if(names_at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY}: no name table in the export table")
  endif()
  string(SUBSTRING "${table}" 0 ${names_at} addresses)
  string(SUBSTRING "${table}" ${names_at} -1 names)
  string(FIND "${names}" "\n\n" names_end)
  string(SUBSTRING "${names}" 0 ${names_end} names)
  # Address entries: "[index] +base[ordinal] rva Export RVA" (or Forwarder RVA).
  string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\]" slots "${addresses}")
  set(ordinals "")
  foreach(slot IN LISTS slots)
    string(REGEX REPLACE "[^0-9]" "" ordinal "${slot}")
    list(APPEND ordinals ${ordinal})
  endforeach()
  # Name entries: "[ordinal - base] name", or with newer binutils
  # "[index] +base[ordinal] hint name".
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\][^\n]*" entries "${names}")
  set(named "")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "\\[ *([0-9]+)\\] \\+base\\[ *([0-9]+)\\] [0-9a-fA-F]+ (.+)$")
      set(ordinal ${CMAKE_MATCH_2})
      set(name "${CMAKE_MATCH_3}")
    elseif(entry MATCHES "\\[ *([0-9]+)\\] (.+)$")
      math(EXPR ordinal "${base} + ${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
    endif()
    list(APPEND exports "${name}")
    list(APPEND named "${name}@${ordinal}")
  endforeach()
  if(NOT ordinals STREQUAL "1" OR NOT named STREQUAL "TaxCalculator@1")
    message(FATAL_ERROR "${LIBRARY} exports ordinals [${ordinals}] with names [${named}], "
      "expected only TaxCalculator@1")
  endif()
else()
  message(FATAL_ERROR "unknown FORMAT '${FORMAT}': ELF or PE")
endif()

if(NOT exports STREQUAL "TaxCalculator")
  message(FATAL_ERROR "${LIBRARY} exports [${exports}], expected only TaxCalculator")
endif()
message(STATUS "${LIBRARY} exports only TaxCalculator")
