# Checks that a Windows module carries the project's version resource, as
# Explorer's properties and GetFileVersionInfo read it: the fixed part
# (signature, file and product version, the Win32 OS, the file type) and the
# version and file name among its UTF-16 strings.
#
#   cmake -DMODULE=<file> -DVERSION=1.2.3.4 -DFILE_NAME=<name on disk> -DFILE_TYPE=APP|DLL
#         -P check_version_resource.cmake
cmake_minimum_required(VERSION 3.25)

# Little-endian hex of a 16-bit or 32-bit value, as file(READ HEX) shows bytes.
function(little_endian value bytes out)
  set(hex "")
  foreach(i RANGE 1 ${bytes})
    math(EXPR byte "${value} % 256")
    math(EXPR value "${value} / 256")
    math(EXPR high "${byte} / 16")
    math(EXPR low "${byte} % 16")
    string(SUBSTRING "0123456789abcdef" ${high} 1 h)
    string(SUBSTRING "0123456789abcdef" ${low} 1 l)
    string(APPEND hex "${h}${l}")
  endforeach()
  set(${out} ${hex} PARENT_SCOPE)
endfunction()
# The UTF-16LE hex of an ASCII text with its terminating null.
function(utf16 text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${out} "${hex}0000" PARENT_SCOPE)
endfunction()

string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
list(GET parts 3 tweak)
little_endian(${minor} 2 minor_hex)
little_endian(${major} 2 major_hex)
little_endian(${tweak} 2 tweak_hex)
little_endian(${patch} 2 patch_hex)
set(version_hex "${minor_hex}${major_hex}${tweak_hex}${patch_hex}")
if(FILE_TYPE STREQUAL "APP")
  little_endian(1 4 type_hex)
else()
  little_endian(2 4 type_hex)
endif()
# VS_FIXEDFILEINFO: signature, structure version 1.0, file and product
# version, flags mask 0x3f, no flags, VOS__WINDOWS32, the file type.
set(fixed "bd04effe00000100${version_hex}${version_hex}3f0000000000000004000000${type_hex}")

file(READ ${MODULE} image HEX)
set(problems "")
utf16(VS_VERSION_INFO key)
if(NOT image MATCHES "${key}")
  string(APPEND problems "\n  no version resource (VS_VERSION_INFO)")
endif()
if(NOT image MATCHES "${fixed}")
  string(APPEND problems "\n  no fixed version information of version ${VERSION} for a ${FILE_TYPE}")
endif()
foreach(text "${VERSION}" "${FILE_NAME}")
  utf16("${text}" value)
  if(NOT image MATCHES "${value}")
    string(APPEND problems "\n  no version string \"${text}\"")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${MODULE}:${problems}")
endif()
message(STATUS "${MODULE}: version resource ${VERSION}, ${FILE_NAME}")
