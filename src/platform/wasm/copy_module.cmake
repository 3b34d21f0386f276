# Copies the linked module into the npm package as a data file (mode 0644).
#
#   cmake -DFROM=<levorant.wasm> -DTO=<package>/levorant.wasm -P copy_module.cmake
cmake_minimum_required(VERSION 3.25)

file(COPY_FILE ${FROM} ${TO})
file(CHMOD ${TO} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
