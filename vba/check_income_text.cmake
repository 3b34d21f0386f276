# The VBA module hands the library a number as Str$ writes it, with a decimal
# point whatever the system's locale, never as CStr or VBA's own conversion
# to String write it (with the system's decimal separator, which the library
# does not read). VBA runs only in Office, so the module's code is checked:
# - EstimateTax takes the income as a Variant, as a String parameter would
#   have VBA convert a cell's number before the module sees it;
# - the text it passes to TaxCalculator is IncomeText's;
# - IncomeText writes a value of each of VBA's numeric types with
#   LTrim$(Str$(...)), and passes any other value (a text) as it is;
# - nothing in the module converts with CStr, Format or Val.
#
#   cmake -DSOURCE_DIR=<the project's source> -P check_income_text.cmake
cmake_minimum_required(VERSION 3.21)
file(READ ${SOURCE_DIR}/vba/Levorant.bas module)
string(REPLACE "\r" "" module "${module}")

# Fails unless the module matches; `matched` is the pattern's first group.
function(expect pattern what)
  if(NOT module MATCHES "${pattern}")
    message(FATAL_ERROR "vba/Levorant.bas: ${what}")
  endif()
  set(matched "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

expect("\nPublic Function EstimateTax\\(ByVal filingType As Long, ByVal income As Variant\\) As String\n"
  "EstimateTax does not take the income as a Variant")
expect("\n +text = IncomeText\\(income\\)\n +sentence = TaxCalculator\\(filingType, StrPtr\\(text\\)\\)\n"
  "EstimateTax does not pass IncomeText(income) to TaxCalculator")
expect("\nPrivate Function IncomeText\\(ByVal income As Variant\\) As String\n +Select Case VarType\\(income\\)\n +Case ([^'\n]*[^' \n])[^\n]*\n +IncomeText = LTrim\\$\\(Str\\$\\(income\\)\\)\n +Case Else\n +IncomeText = income\n +End Select\nEnd Function\n"
  "IncomeText does not write the numeric types with LTrim$(Str$(income)), and pass others as they are")

# VBA's numeric VarType values: vbLongLong (20) is a name in 64-bit Office only.
string(REPLACE ", " ";" written "${matched}")
list(SORT written)
set(numeric 20 vbByte vbCurrency vbDecimal vbDouble vbInteger vbLong vbSingle)
if(NOT written STREQUAL numeric)
  message(FATAL_ERROR "vba/Levorant.bas: IncomeText writes the types ${written} with Str$, "
    "not VBA's numeric types ${numeric}")
endif()

string(TOLOWER "${module}" lowercase)
foreach(conversion cstr format val)
  if(lowercase MATCHES "[^a-z0-9_]${conversion}\\$?[ (]")
    message(FATAL_ERROR "vba/Levorant.bas: the module converts with ${conversion}")
  endif()
endforeach()
