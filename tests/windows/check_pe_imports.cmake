# Checks that a Windows module imports only from system DLLs: KERNEL32 and
# the C runtime (msvcrt), so it runs wherever it is copied.
#
#   cmake -DMODULE=<file> -DOBJDUMP=<objdump> -P check_pe_imports.cmake
cmake_minimum_required(VERSION 3.21)

execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}"
  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed (${result}): ${errors}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" entries "${listing}")
set(imports "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^DLL Name: " "" name "${entry}")
  string(TOLOWER "${name}" name)
  list(APPEND imports "${name}")
endforeach()
list(SORT imports)
if(NOT imports STREQUAL "kernel32.dll;msvcrt.dll")
  message(FATAL_ERROR "${MODULE} imports [${imports}], expected only kernel32.dll and msvcrt.dll")
endif()
message(STATUS "${MODULE} imports only [${imports}]")
