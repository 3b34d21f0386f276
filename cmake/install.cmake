# Installs the library, its header, a CMake package (find_package(Levorant)
# gives Levorant::Levorant), a pkg-config file, the host's manual page and
# the Python module.
include(CMakePackageConfigHelpers)

set(LEVORANT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Levorant)

install(TARGETS Levorant EXPORT LevorantTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT LevorantTargets
  NAMESPACE Levorant::
  DESTINATION ${LEVORANT_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/LevorantConfig.cmake.in
  ${PROJECT_BINARY_DIR}/LevorantConfig.cmake
  INSTALL_DESTINATION ${LEVORANT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LevorantConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/LevorantConfig.cmake
  ${PROJECT_BINARY_DIR}/LevorantConfigVersion.cmake
  DESTINATION ${LEVORANT_CMAKE_DIR})

# A prefix to be moved (the Linux tarballs) finds itself from where the .pc
# file lies; a system install (the Debian packages) names its prefix, so
# that pkg-config gives plain paths (-I/usr/include, which it then leaves
# out as a system directory).
option(LEVORANT_RELOCATABLE_PKGCONFIG
  "The pkg-config file finds the prefix from where it lies, instead of naming CMAKE_INSTALL_PREFIX" ON)
if(LEVORANT_RELOCATABLE_PKGCONFIG)
  file(RELATIVE_PATH levorant_pc_to_prefix
    /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" levorant_pc_to_prefix "${levorant_pc_to_prefix}")
  set(LEVORANT_PC_PREFIX "\${pcfiledir}/${levorant_pc_to_prefix}")
else()
  set(LEVORANT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/levorant.pc.in ${PROJECT_BINARY_DIR}/levorant.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/levorant.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(LEVORANT_BUILD_CLI)
  install(FILES ${PROJECT_SOURCE_DIR}/man/levorant.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Python package, in a directory of the prefix that a user puts on
# PYTHONPATH: the extension module and the package's Python files.
set(LEVORANT_INSTALL_PYTHONDIR lib/python3/site-packages CACHE STRING
  "Directory of the levorant Python module, relative to the prefix")
if(LEVORANT_INSTALL_PYTHON AND TARGET levorant_python)
  install(TARGETS levorant_python LIBRARY DESTINATION ${LEVORANT_INSTALL_PYTHONDIR}/levorant)
  install(FILES
    ${PROJECT_SOURCE_DIR}/python/levorant/__init__.py
    ${PROJECT_SOURCE_DIR}/python/levorant/_levorant.pyi
    ${PROJECT_SOURCE_DIR}/python/levorant/py.typed
    DESTINATION ${LEVORANT_INSTALL_PYTHONDIR}/levorant)
endif()
