# Checks that an ARM ELF file uses the soft-float ABI and no floating-point
# hardware: arguments in integer registers, arithmetic in software routines.
#
#   cmake -DLIBRARY=<file> -DREADELF=<readelf> -P check_soft_float.cmake
cmake_minimum_required(VERSION 3.21)

execute_process(COMMAND "${READELF}" -h -A "${LIBRARY}"
  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${READELF} failed (${result}): ${errors}")
endif()
if(NOT listing MATCHES "Machine:[ \t]+ARM")
  message(FATAL_ERROR "${LIBRARY} is not an ARM file:\n${listing}")
endif()
if(NOT listing MATCHES "Flags:[^\n]*soft-float ABI")
  message(FATAL_ERROR "${LIBRARY} does not declare the soft-float ABI:\n${listing}")
endif()
# Tag_ABI_VFP_args: floating-point arguments in VFP registers (hard-float);
# Tag_FP_arch: the file uses floating-point instructions.
if(listing MATCHES "Tag_ABI_VFP_args|Tag_FP_arch|Tag_Advanced_SIMD_arch")
  message(FATAL_ERROR "${LIBRARY} uses floating-point hardware:\n${listing}")
endif()
message(STATUS "${LIBRARY}: soft-float ABI, no floating-point hardware")
