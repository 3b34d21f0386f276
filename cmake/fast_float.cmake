# fast_float (header-only; Debian's libfast-float-dev) for the reader's slow
# path. Only its own folder is put on the include path, copied into the build
# tree, so a cross compiler never sees the rest of the build machine's
# /usr/include (that machine's C library headers).
find_path(LEVORANT_FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h
  PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH
  DOC "The folder that holds fast_float/fast_float.h")
if(NOT LEVORANT_FAST_FLOAT_INCLUDE_DIR)
  message(FATAL_ERROR "fast_float/fast_float.h not found: install libfast-float-dev (Debian) "
    "or set LEVORANT_FAST_FLOAT_INCLUDE_DIR to the folder that holds fast_float/")
endif()
set(levorant_fast_float_dir ${PROJECT_BINARY_DIR}/third_party/include)
file(COPY ${LEVORANT_FAST_FLOAT_INCLUDE_DIR}/fast_float DESTINATION ${levorant_fast_float_dir})
target_include_directories(levorant_number_text SYSTEM PRIVATE ${levorant_fast_float_dir})
