# Runs the levorant command-line host through its scenarios and checks its
# output, error output and exit status.
#
#   cmake -DLEVORANT=<program> [-DEMULATOR=<a|b|...>] -DWORK_DIR=<dir> -P cli_test.cmake
#
# EMULATOR is the cross-compiling emulator with its arguments separated by
# '|' (empty natively).
cmake_minimum_required(VERSION 3.21)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures 0)

function(sentence out income tax rate)
  set(${out} "The income taxes on a yearly income of $${income} is $${tax} with a ${rate} % tax bracket rate." PARENT_SCOPE)
endfunction()

# expect(NAME <name> ARGS <args...> [INPUT_FILE <file>] EXIT <code>
#        [STDOUT <lines...>] [STDOUT_MATCHES <regex>] [STDERR_MATCHES <regex>])
# With EXIT 0 the standard error must be empty; otherwise the standard output.
function(expect)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;INPUT_FILE;EXIT;STDOUT_MATCHES;STDERR_MATCHES"
    "ARGS;STDOUT")
  set(input "")
  if(arg_INPUT_FILE)
    set(input INPUT_FILE "${arg_INPUT_FILE}")
  endif()
  execute_process(COMMAND ${emulator} "${LEVORANT}" ${arg_ARGS} ${input}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # Windows writes CRLF line ends in text mode.
  string(REPLACE "\r\n" "\n" out "${out}")
  set(problems "")
  if(NOT code STREQUAL arg_EXIT)
    string(APPEND problems "\n  exit status ${code}, expected ${arg_EXIT}")
  endif()
  if(DEFINED arg_STDOUT OR "STDOUT" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    list(JOIN arg_STDOUT "\n" expected)
    if(NOT expected STREQUAL "")
      string(APPEND expected "\n")
    endif()
    if(NOT out STREQUAL expected)
      string(APPEND problems "\n  standard output:\n${out}  expected:\n${expected}")
    endif()
  endif()
  if(DEFINED arg_STDOUT_MATCHES AND NOT out MATCHES "${arg_STDOUT_MATCHES}")
    string(APPEND problems "\n  standard output does not match '${arg_STDOUT_MATCHES}':\n${out}")
  endif()
  if(arg_EXIT STREQUAL "0")
    if(NOT err STREQUAL "")
      string(APPEND problems "\n  unexpected standard error:\n${err}")
    endif()
  else()
    if(NOT out STREQUAL "")
      string(APPEND problems "\n  unexpected standard output:\n${out}")
    endif()
    if(NOT err MATCHES "${arg_STDERR_MATCHES}")
      string(APPEND problems "\n  standard error does not match '${arg_STDERR_MATCHES}':\n${err}")
    endif()
  endif()
  if(problems STREQUAL "")
    message(STATUS "ok: ${arg_NAME}")
  else()
    message(SEND_ERROR "FAILED: ${arg_NAME} (levorant ${arg_ARGS})${problems}")
  endif()
endfunction()

sentence(joint_100000 "100000.00" "22000.00" "22.00")
sentence(s9950 "9950.00" "995.00" "10.00")
sentence(s9951 "9951.00" "1194.12" "12.00")
sentence(s50000 "50000.00" "11000.00" "22.00")
sentence(zero "0.00" "0.00" "10.00")
sentence(s75000 "75000.00" "16500.00" "22.00")
sentence(minus5000 "-5000.00" "-500.00" "10.00")
sentence(s400000_35 "400000.00" "140000.00" "35.00")
sentence(s400000_32 "400000.00" "128000.00" "32.00")
sentence(s400000_37 "400000.00" "148000.00" "37.00")
sentence(s16777216 "16777216.00" "6207570.00" "37.00")

expect(NAME "one income" ARGS 2 100000 EXIT 0 STDOUT "${joint_100000}")
expect(NAME "several incomes" ARGS single 9950 9951 -5000 EXIT 0
  STDOUT "${s9950}" "${s9951}" "${minus5000}")
expect(NAME "filing type names" ARGS joint 400000 EXIT 0 STDOUT "${s400000_32}")
expect(NAME "filing type separate" ARGS separate 400000 EXIT 0 STDOUT "${s400000_37}")
expect(NAME "filing type head" ARGS head 400000 EXIT 0 STDOUT "${s400000_35}")
expect(NAME "filing type 4" ARGS 4 400000 EXIT 0 STDOUT "${s400000_35}")
expect(NAME "incomes as typed" ARGS 1 "50,000" "7.5e4 a year" "abc" "   75000" "16777217.000000001"
  EXIT 0 STDOUT "The income taxes on a yearly income of $50.00 is $5.00 with a 10.00 % tax bracket rate."
  "${s75000}" "${zero}" "${s75000}" "${s16777216}")

# UTF-8 arguments: look-alike digits, a euro sign, a no-break space and a
# character outside the basic plane never count as part of a number.
string(ASCII 239 188 145 fullwidth_one)     # U+FF11
string(ASCII 226 130 172 euro)              # U+20AC
string(ASCII 194 160 no_break_space)        # U+00A0
string(ASCII 240 159 152 128 emoji)         # U+1F600
expect(NAME "UTF-8 arguments" ARGS 1 "${fullwidth_one}00" "75000${euro}" "${no_break_space}75000"
  "${emoji}1" "75000${emoji}"
  EXIT 0 STDOUT "${zero}" "${s75000}" "${zero}" "${zero}" "${s75000}")

# Batch mode: one income per line from standard input, CRLF or LF, the last
# line with or without its newline, an empty line reading as 0.
file(WRITE "${WORK_DIR}/crlf.txt" "9950\r\n50000\r\n\r\nabc\r\n75000\r\n")
expect(NAME "batch with CRLF lines" ARGS 1 INPUT_FILE "${WORK_DIR}/crlf.txt" EXIT 0
  STDOUT "${s9950}" "${s50000}" "${zero}" "${zero}" "${s75000}")
file(WRITE "${WORK_DIR}/incomes.txt" "100000\n-5000\n9951")
expect(NAME "batch from a file of incomes" ARGS joint INPUT_FILE "${WORK_DIR}/incomes.txt" EXIT 0
  STDOUT "${joint_100000}"
  "The income taxes on a yearly income of $-5000.00 is $-500.00 with a 10.00 % tax bracket rate."
  "The income taxes on a yearly income of $9951.00 is $995.10 with a 10.00 % tax bracket rate.")
file(WRITE "${WORK_DIR}/empty.txt" "")
expect(NAME "batch from empty input" ARGS 3 INPUT_FILE "${WORK_DIR}/empty.txt" EXIT 0 STDOUT)
file(WRITE "${WORK_DIR}/utf8.txt" "${fullwidth_one}\n${euro}75000\n75000${euro}\n")
expect(NAME "batch with UTF-8 lines" ARGS 1 INPUT_FILE "${WORK_DIR}/utf8.txt" EXIT 0
  STDOUT "${zero}" "${zero}" "${s75000}")

expect(NAME "--help" ARGS --help EXIT 0 STDOUT_MATCHES "^Usage: levorant \\[OPTION...\\] FILING-TYPE")
expect(NAME "-h" ARGS -h EXIT 0 STDOUT_MATCHES "^Usage: levorant \\[OPTION...\\] FILING-TYPE")

# Usage errors: a message on standard error, nothing on standard output, exit 2.
file(WRITE "${WORK_DIR}/one.txt" "100000\n")
expect(NAME "no arguments" INPUT_FILE "${WORK_DIR}/one.txt" EXIT 2 STDERR_MATCHES "levorant: .+")
expect(NAME "filing type 0" ARGS 0 100000 EXIT 2 STDERR_MATCHES "levorant: .*FILING-TYPE")
expect(NAME "filing type 5" ARGS 5 100000 EXIT 2 STDERR_MATCHES "levorant: .*FILING-TYPE")
expect(NAME "filing type -1" ARGS -1 100000 EXIT 2 STDERR_MATCHES "levorant: .*FILING-TYPE")
expect(NAME "unknown filing type name" ARGS married 100000 EXIT 2 STDERR_MATCHES "levorant: .*married")
expect(NAME "unknown option" ARGS --bogus EXIT 2 STDERR_MATCHES "levorant: .+")
