# Installs a build into a scratch prefix, then builds a client program
# against it twice, with find_package(Levorant) and with pkg-config, and
# runs both; checks that the installed header, the CMake package and the
# pkg-config file carry the build's version; then imports the installed
# Python module (when PYTHON is given).
#
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DC_COMPILER=... -DVERSION=... -P check_install.cmake
set(expected "The income taxes on a yearly income of $100000.00 is $22000.00 with a 22.00 % tax bracket rate.")
set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${SCRATCH})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_sentence program)
  run(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" ${program})
  string(STRIP "${out}" out)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${program} printed\n  ${out}\ninstead of\n  ${expected}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(GLOB_RECURSE config ${prefix}/*/LevorantConfig.cmake)
file(GLOB_RECURSE pc ${prefix}/*/levorant.pc)
if(NOT config OR NOT pc OR NOT EXISTS ${prefix}/include/levorant.h)
  message(FATAL_ERROR "the install lacks the CMake package, the pkg-config file or the header")
endif()
get_filename_component(libdir ${pc} DIRECTORY)
get_filename_component(libdir ${libdir} DIRECTORY)

# find_package(Levorant) and Levorant::Levorant.
set(consumer ${CMAKE_CURRENT_LIST_DIR}/consumer)
run(${CMAKE_COMMAND} -S ${consumer} -B ${SCRATCH}/cmake -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_C_COMPILER=${C_COMPILER})
run(${CMAKE_COMMAND} --build ${SCRATCH}/cmake)
expect_sentence(${SCRATCH}/cmake/consumer)
# The installed header's LEVORANT_VERSION_STRING, as a client prints it.
run(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" ${SCRATCH}/cmake/print_version)
string(STRIP "${out}" out)
if(NOT out STREQUAL VERSION)
  message(FATAL_ERROR "the installed header's LEVORANT_VERSION_STRING is \"${out}\", not ${VERSION}")
endif()

# pkg-config --cflags --libs levorant.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
get_filename_component(pcdir ${pc} DIRECTORY)
# A system install's file names its prefix (/usr for the Debian packages):
# here the scratch prefix stands in for it, as for any staged install.
file(STRINGS ${pc} pc_prefix REGEX "^prefix=")
set(pc_options "")
if(NOT pc_prefix MATCHES "pcfiledir")
  set(pc_options "--define-variable=prefix=${prefix}")
endif()
run(${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pcdir}" ${PKG_CONFIG} ${pc_options} --cflags --libs levorant)
separate_arguments(flags UNIX_COMMAND "${out}")
run(${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pcdir}" ${PKG_CONFIG} --modversion levorant)
string(STRIP "${out}" out)
if(NOT out STREQUAL VERSION)
  message(FATAL_ERROR "levorant.pc says version ${out}, not ${VERSION}")
endif()
run(${C_COMPILER} ${consumer}/consumer.c -o ${SCRATCH}/pkg-consumer ${flags})
expect_sentence(${SCRATCH}/pkg-consumer)
message(STATUS "installed package ${VERSION} used through find_package and pkg-config")

# The Python package, imported from the installed tree with PYTHONPATH only:
# its extension module comes from there.
if(PYTHON)
  file(GLOB_RECURSE module ${prefix}/*/_levorant*.so ${prefix}/*/_levorant*.pyd)
  if(NOT module)
    message(FATAL_ERROR "the install lacks the Python module")
  endif()
  get_filename_component(pythondir ${module} DIRECTORY)
  get_filename_component(pythondir ${pythondir} DIRECTORY)
  run(${CMAKE_COMMAND} -E env --unset=PYTHONPATH
      PYTHONPATH=${pythondir} PYTHONDONTWRITEBYTECODE=1 ${PYTHON} -c
      "import levorant, levorant._levorant as m\nprint(m.__file__)\nprint(levorant.tax_calculator('joint', '100000'))")
  string(REGEX MATCH "^([^\n]*)\n([^\n]*)" lines "${out}")
  set(loaded "${CMAKE_MATCH_1}")
  set(sentence "${CMAKE_MATCH_2}")
  file(REAL_PATH "${pythondir}" real_pythondir)
  string(FIND "${loaded}" "${real_pythondir}/" at)
  if(NOT at EQUAL 0 OR NOT sentence STREQUAL expected)
    message(FATAL_ERROR "the installed Python module is\n  ${loaded}\nand printed\n  ${sentence}")
  endif()
  message(STATUS "installed Python module imported from ${pythondir}")
endif()
