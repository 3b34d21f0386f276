# Installs the library, its header, a CMake package (find_package(Levorant)
# gives Levorant::Levorant) and a pkg-config file.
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

# The prefix is found from where the .pc file lies, so an installed tree can
# be moved.
file(RELATIVE_PATH LEVORANT_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" LEVORANT_PC_TO_PREFIX "${LEVORANT_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/levorant.pc.in ${PROJECT_BINARY_DIR}/levorant.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/levorant.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
