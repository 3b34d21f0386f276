# Installs a build into a scratch prefix, then builds a client program
# against it twice, with find_package(Levorant) and with pkg-config, and
# runs both.
#
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DC_COMPILER=... -P check_install.cmake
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

# pkg-config --cflags --libs levorant.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
get_filename_component(pcdir ${pc} DIRECTORY)
run(${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pcdir}" ${PKG_CONFIG} --cflags --libs levorant)
separate_arguments(flags UNIX_COMMAND "${out}")
run(${C_COMPILER} ${consumer}/consumer.c -o ${SCRATCH}/pkg-consumer ${flags})
expect_sentence(${SCRATCH}/pkg-consumer)
message(STATUS "installed package used through find_package and pkg-config")
