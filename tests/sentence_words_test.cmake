# The hosts' copies of the sentence's words agree with
# src/calculator/sentence_words.h, their one source: the npm package's
# reader of the estimate sentence (js/sentence.js), which the web page reads
# the library's sentences with. (The library's UTF-16 pieces and the
# command-line host's reader are made from the header itself.)
#
#   cmake -DSOURCE_DIR=... -P sentence_words_test.cmake
set(failures "")

file(READ ${SOURCE_DIR}/src/calculator/sentence_words.h header)

# The header's words named `name`: the string literals of its definition,
# joined, as the compiler joins them. Plain text only: a backslash or a
# quote inside the words would need a reader of C's escapes.
function(header_words name out)
  if(NOT header MATCHES "inline constexpr char ${name}\\[\\] =([^;]*);")
    message(FATAL_ERROR "src/calculator/sentence_words.h: no inline constexpr char ${name}[]")
  endif()
  string(REGEX MATCHALL "\"[^\"]*\"" literals "${CMAKE_MATCH_1}")
  set(words "")
  foreach(literal IN LISTS literals)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" literal "${literal}")
    if(literal MATCHES "\\\\")
      message(FATAL_ERROR "src/calculator/sentence_words.h: ${name} has an escape; this test reads plain words")
    endif()
    string(APPEND words "${literal}")
  endforeach()
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# Checks one copy: `file` defines each of `names` as `const NAME = '...';`.
function(check_copy file)
  file(READ ${SOURCE_DIR}/${file} text)
  foreach(name IN LISTS ARGN)
    header_words(${name} expected)
    if(NOT text MATCHES "\nconst ${name} = '([^'\\\\]*)';")
      string(APPEND failures "\n  ${file}: no const ${name} = '...';")
    elseif(NOT CMAKE_MATCH_1 STREQUAL expected)
      string(APPEND failures "\n  ${file}: ${name} is '${CMAKE_MATCH_1}', not '${expected}'")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_copy(js/sentence.js EstimateIncome EstimateTax EstimateRate EstimateEnd)

if(failures)
  message(FATAL_ERROR "copies of the sentence's words differ from sentence_words.h:${failures}")
endif()
message(STATUS "every copy of the sentence's words is the header's")
