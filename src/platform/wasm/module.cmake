# The WebAssembly module levorant.wasm: the calculation, the estimate as
# numbers and the room for the income text, with no start files, no entry
# point and no imports. It exports its memory, TaxCalculator, TaxEstimate and
# IncomeBuffer, and nothing else. The build
# copies it beside the npm package's loader (js/levorant.wasm).
add_executable(levorant_wasm
  ${CMAKE_CURRENT_LIST_DIR}/income_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tax_estimate.cpp
  ${levorant_calculation_objects})
target_include_directories(levorant_wasm PRIVATE ${PROJECT_SOURCE_DIR}/include)
# TaxEstimate is a host's layer over the calculation: of src/, only the
# headers a host may include (the calculation itself comes as objects).
target_link_libraries(levorant_wasm PRIVATE levorant_settings levorant_host_headers)
set_target_properties(levorant_wasm PROPERTIES OUTPUT_NAME levorant CXX_EXTENSIONS OFF)
# One module linked whole: position-independent code would only reach its
# static data through an extra indirection.
set_target_properties(levorant_objects levorant_number_text PROPERTIES
  POSITION_INDEPENDENT_CODE OFF)
target_link_options(levorant_wasm PRIVATE
  -nostartfiles
  LINKER:--no-entry
  LINKER:--export=TaxCalculator
  LINKER:--export=TaxEstimate
  LINKER:--export=IncomeBuffer
  # The stack below the static data: an overflow traps instead of
  # overwriting it. 64 KiB is several times what a call reaches.
  LINKER:--stack-first
  LINKER:-z,stack-size=65536
  # Names and debug sections are of no use in the release module.
  $<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-all>)

set(LEVORANT_JS_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/js CACHE PATH
  "The npm package that levorant.wasm is copied into")
# The package's copy is a file of the build: made again when it is missing
# or older than the module, and readable (0644) rather than executable as
# the linker leaves the module, so the npm tarball holds it as a data file.
set(levorant_wasm_package_copy ${LEVORANT_JS_PACKAGE_DIR}/levorant.wasm)
add_custom_command(OUTPUT ${levorant_wasm_package_copy}
  COMMAND ${CMAKE_COMMAND} -DFROM=$<TARGET_FILE:levorant_wasm> -DTO=${levorant_wasm_package_copy}
    -P ${CMAKE_CURRENT_LIST_DIR}/copy_module.cmake
  DEPENDS levorant_wasm ${CMAKE_CURRENT_LIST_DIR}/copy_module.cmake
  COMMENT "Copying levorant.wasm into ${LEVORANT_JS_PACKAGE_DIR}")
add_custom_target(levorant_wasm_package_copy ALL DEPENDS ${levorant_wasm_package_copy})
