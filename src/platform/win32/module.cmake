# Windows module rules for the Levorant target: the exports, the version
# resource, the load entry, a statically linked runtime and the file names.

# levorant_version_resource(TARGET RC FILE_TYPE FILE_NAME INTERNAL_NAME DESCRIPTION):
# the project's version as TARGET's version resource, written to RC
# (FILE_TYPE VFT_DLL or VFT_APP; FILE_NAME as the module is named on disk).
set(levorant_version_rc_in ${CMAKE_CURRENT_LIST_DIR}/version.rc.in)
function(levorant_version_resource target rc file_type file_name internal_name description)
  set(LEVORANT_RC_FILE_TYPE ${file_type})
  set(LEVORANT_RC_ORIGINAL_FILENAME ${file_name})
  set(LEVORANT_RC_INTERNAL_NAME ${internal_name})
  set(LEVORANT_RC_DESCRIPTION ${description})
  configure_file(${levorant_version_rc_in} ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
levorant_version_resource(Levorant ${PROJECT_BINARY_DIR}/Levorant.rc VFT_DLL Levorant.dll Levorant
  "${PROJECT_DESCRIPTION}")

# On 32-bit x86 the entry point is __stdcall (see LEVORANT_CALL in the
# header), so its symbol carries the size of its arguments.
set(LEVORANT_SYMBOL_DECORATION "")
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^([iI][3-6]86|x86|X86)$")
  set(LEVORANT_SYMBOL_DECORATION "@8")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/Levorant.def.in ${PROJECT_BINARY_DIR}/Levorant.def @ONLY)
target_sources(Levorant PRIVATE
  ${PROJECT_BINARY_DIR}/Levorant.def
  ${CMAKE_CURRENT_LIST_DIR}/dll_main.cpp)
set_property(TARGET Levorant APPEND PROPERTY LINK_DEPENDS ${PROJECT_BINARY_DIR}/Levorant.def)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # libgcc, libstdc++ and winpthread inside the DLL: it imports only system
  # DLLs (KERNEL32 and the C runtime) and runs wherever it is copied.
  target_link_options(Levorant PRIVATE -static -static-libgcc -static-libstdc++
    # The symbol table and the runtime's debug sections are of no use in a
    # release DLL.
    $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

# Levorant.dll with its import library Levorant.lib (the GNU linker finds
# it for -lLevorant too).
set_target_properties(Levorant PROPERTIES
  PREFIX ""
  IMPORT_PREFIX ""
  IMPORT_SUFFIX ".lib")
