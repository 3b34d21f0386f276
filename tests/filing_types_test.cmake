# The hosts' copies of the filing types agree with the public header's
# macros, their one source: the npm package's FilingType and its
# declaration, and the .NET binding's enum. (The library's tables are tied
# at compile time, in brackets/filing_types.h; the Python package by its own
# test, which also takes every name of src/brackets/filing_type_names.h.)
#
#   cmake -DSOURCE_DIR=... -P filing_types_test.cmake
set(failures "")

file(READ ${SOURCE_DIR}/include/levorant.h header)
# The header's macro and the name the hosts give each filing type.
set(types SINGLE Single MARRIED_JOINTLY MarriedJointly MARRIED_SEPARATELY MarriedSeparately
  HEAD_OF_HOUSEHOLD HeadOfHousehold)

# Checks one copy: `form` is how a name and its value stand in the file,
# with NAME and VALUE in their places.
function(check_copy file form)
  file(READ ${SOURCE_DIR}/${file} text)
  set(macros ${types})
  while(macros)
    list(POP_FRONT macros macro name)
    if(NOT header MATCHES "\n#define LEVORANT_${macro} +([0-9]+)\n")
      message(FATAL_ERROR "include/levorant.h: no #define LEVORANT_${macro} <number>")
    endif()
    string(REPLACE "NAME" "${name}" expected "${form}")
    string(REPLACE "VALUE" "[0-9]+" any "${expected}")
    string(REPLACE "VALUE" "${CMAKE_MATCH_1}" expected "${expected}")
    if(NOT text MATCHES "[^A-Za-z]${any}")
      string(APPEND failures "\n  ${file}: no ${name} (\"${expected}\")")
    elseif(NOT text MATCHES "[^A-Za-z]${expected}")
      string(APPEND failures "\n  ${file}: ${name} is not \"${expected}\"")
    endif()
  endwhile()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_copy(js/calculator.js "NAME: VALUE,")
check_copy(js/index.d.ts "NAME: VALUE;")
check_copy(dotnet/Levorant.cs "NAME = VALUE,")

if(failures)
  message(FATAL_ERROR "copies of the filing types differ from levorant.h:${failures}")
endif()
message(STATUS "every copy of the filing types is the header's")
