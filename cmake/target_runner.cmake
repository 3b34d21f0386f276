# Writes target-run into the build directory: a shell script that runs a
# program of this build the way its tests run it, through the toolchain
# file's CMAKE_CROSSCOMPILING_EMULATOR (wine or qemu, with their settings)
# where there is one, and directly otherwise. Scripts that run a build's
# programs outside CTest take the emulator from here instead of typing it
# again:
#
#   out/windows/target-run out/windows/levorant.exe 1 < incomes.txt
set(levorant_runner "#!/bin/sh\n# Written by CMake from the toolchain's cross-compiling emulator.\nexec")
foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  string(REPLACE "'" "'\\''" word "${word}")
  string(APPEND levorant_runner " '${word}'")
endforeach()
string(APPEND levorant_runner " \"$@\"\n")
# Written only when it changes, so a new configure leaves the file as it was.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/target-run CONTENT "${levorant_runner}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
