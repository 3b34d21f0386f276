# levorant_elf_interface(TARGET MAP): link a shared object so that its ELF
# interface is what the linker version script MAP says and nothing else (the
# symbols of static runtime parts and of the library's objects included), and
# so that every symbol is resolved at link time (-z,defs). Not -z,defs with
# clang's sanitizers: their runtime is linked into the executable only, never
# into a shared object. The target is linked again when MAP changes.
function(levorant_elf_interface target map)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
  if(NOT (LEVORANT_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE "LINKER:-z,defs")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()
