# Every copy of the version agrees with the public header, which is its one
# source (read by cmake/levorant_version.cmake, as the build reads it):
#   - the project's version and the Windows version resources (all made
#     from the header at configure time, checked so the chain cannot break);
#   - the npm packages (js/, and web/ if it states one): npm versions have
#     three parts, MAJOR.MINOR.PATCH of the library's version;
#   - the Python module's __version__ and python/pyproject.toml: all four
#     parts, which PEP 440 allows;
#   - debian/changelog: the library's version, then the Debian revision;
#   - postgres/debian/changelog (the extension's Debian source): as debian/'s;
#   - r/debian/changelog (the R package's Debian source): as debian/'s;
#   - the PostgreSQL extension's default_version (postgres/levorant.control):
#     MAJOR.MINOR.PATCH, as npm's, or the next minor version while a change
#     to its SQL objects waits for a release, with its SQL script beside it
#     and an update script from every earlier one;
#   - the R package's DESCRIPTION: all four parts, which R allows;
#   - the manual page's title line.
#
#   cmake -DSOURCE_DIR=... -DPROJECT_VERSION=... [-DRC=Levorant.rc,levorant-host.rc] -P version_test.cmake
set(failures "")
macro(fail message)
  string(APPEND failures "\n  ${message}")
endmacro()

include(${SOURCE_DIR}/cmake/levorant_version.cmake)
foreach(part MAJOR MINOR PATCH TWEAK)
  set(${part} ${LEVORANT_VERSION_${part}})
endforeach()
set(full "${MAJOR}.${MINOR}.${PATCH}.${TWEAK}")
set(npm "${MAJOR}.${MINOR}.${PATCH}")
message(STATUS "levorant.h: ${full} (npm ${npm})")

if(NOT PROJECT_VERSION STREQUAL full)
  fail("project(VERSION) is ${PROJECT_VERSION}")
endif()

# The "version" member of a package.json, or "" if it has none.
function(package_version file out)
  file(READ ${file} json)
  string(JSON value ERROR_VARIABLE missing GET "${json}" version)
  if(missing)
    set(value "")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

package_version(${SOURCE_DIR}/js/package.json js_version)
if(NOT js_version STREQUAL npm)
  fail("js/package.json: version \"${js_version}\", not \"${npm}\"")
endif()
# The page is private and need not state a version; one it states follows the rule.
package_version(${SOURCE_DIR}/web/package.json web_version)
if(web_version AND NOT web_version STREQUAL npm)
  fail("web/package.json: version \"${web_version}\", not \"${npm}\"")
endif()

file(READ ${SOURCE_DIR}/python/levorant/__init__.py init)
if(NOT init MATCHES "\n__version__ = \"([^\"]*)\"\n")
  fail("python/levorant/__init__.py: no __version__ = \"${full}\"")
elseif(NOT CMAKE_MATCH_1 STREQUAL full)
  fail("python/levorant/__init__.py: __version__ \"${CMAKE_MATCH_1}\", not \"${full}\"")
endif()

file(READ ${SOURCE_DIR}/python/pyproject.toml pyproject)
if(NOT pyproject MATCHES "\nversion = \"([^\"]*)\"")
  fail("python/pyproject.toml: no version = \"${full}\"")
elseif(NOT CMAKE_MATCH_1 STREQUAL full)
  fail("python/pyproject.toml: version \"${CMAKE_MATCH_1}\", not \"${full}\"")
endif()

file(STRINGS ${SOURCE_DIR}/r/DESCRIPTION r_version REGEX "^Version:")
if(NOT r_version MATCHES "^Version: *([^ ]*)$")
  fail("r/DESCRIPTION: no Version: ${full}")
elseif(NOT CMAKE_MATCH_1 STREQUAL full)
  fail("r/DESCRIPTION: Version ${CMAKE_MATCH_1}, not ${full}")
endif()

file(STRINGS ${SOURCE_DIR}/debian/changelog first LIMIT_COUNT 1)
if(NOT first MATCHES "^levorant \\(([^)-]*)-[^)]*\\)")
  fail("debian/changelog: first line \"${first}\" is not levorant (${full}-<revision>)")
elseif(NOT CMAKE_MATCH_1 STREQUAL full)
  fail("debian/changelog: version ${CMAKE_MATCH_1}, not ${full}")
endif()

file(STRINGS ${SOURCE_DIR}/r/debian/changelog first LIMIT_COUNT 1)
if(NOT first MATCHES "^r-other-levorant \\(([^)-]*)-[^)]*\\)")
  fail("r/debian/changelog: first line \"${first}\" is not r-other-levorant (${full}-<revision>)")
elseif(NOT CMAKE_MATCH_1 STREQUAL full)
  fail("r/debian/changelog: version ${CMAKE_MATCH_1}, not ${full}")
endif()

file(STRINGS ${SOURCE_DIR}/postgres/debian/changelog first LIMIT_COUNT 1)
if(NOT first MATCHES "^postgresql-levorant \\(([^)-]*)-[^)]*\\)")
  fail("postgres/debian/changelog: first line \"${first}\" is not postgresql-levorant (${full}-<revision>)")
elseif(NOT CMAKE_MATCH_1 STREQUAL full)
  fail("postgres/debian/changelog: version ${CMAKE_MATCH_1}, not ${full}")
endif()

# The extension's version names its SQL script, which a new version adds. It
# is npm's MAJOR.MINOR.PATCH, or, while a change to the extension's SQL
# objects waits for a release, the next minor version, which that release
# takes. Every earlier version's script has an update script to it.
math(EXPR next_minor "${MINOR} + 1")
set(next_npm "${MAJOR}.${next_minor}.0")
file(STRINGS ${SOURCE_DIR}/postgres/levorant.control control REGEX "^default_version")
if(NOT control MATCHES "^default_version = '([^']*)'$")
  fail("postgres/levorant.control: no default_version = '${npm}'")
else()
  set(extension ${CMAKE_MATCH_1})
  if(NOT extension STREQUAL npm AND NOT extension STREQUAL next_npm)
    fail("postgres/levorant.control: default_version '${extension}', not '${npm}' or '${next_npm}'")
  elseif(NOT EXISTS ${SOURCE_DIR}/postgres/sql/levorant--${extension}.sql)
    fail("postgres/sql/levorant--${extension}.sql: missing, the script of default_version ${extension}")
  endif()
  file(GLOB scripts RELATIVE ${SOURCE_DIR}/postgres/sql ${SOURCE_DIR}/postgres/sql/levorant--*.sql)
  foreach(script IN LISTS scripts)
    if(script MATCHES "^levorant--([0-9.]+)\\.sql$" AND NOT CMAKE_MATCH_1 STREQUAL extension)
      set(update levorant--${CMAKE_MATCH_1}--${extension}.sql)
      if(NOT EXISTS ${SOURCE_DIR}/postgres/sql/${update})
        fail("postgres/sql/${update}: missing, the update from ${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
endif()

# The manual page's title line names the version it describes.
file(STRINGS ${SOURCE_DIR}/man/levorant.1 title REGEX "^\\.TH ")
if(NOT title MATCHES "\"Levorant ([^\"]*)\"")
  fail("man/levorant.1: no \"Levorant ${full}\" on its .TH line")
elseif(NOT CMAKE_MATCH_1 STREQUAL full)
  fail("man/levorant.1: Levorant ${CMAKE_MATCH_1}, not ${full}")
endif()

# RC: the Windows version resources, separated by commas.
string(REPLACE "," ";" rc_files "${RC}")
foreach(rc_file IN LISTS rc_files)
  file(READ ${rc_file} rc)
  string(REPLACE "." "," commas "${full}")
  foreach(field FILEVERSION PRODUCTVERSION)
    if(NOT rc MATCHES "\n *${field} +${commas}\n")
      fail("${rc_file}: ${field} is not ${commas}")
    endif()
  endforeach()
  foreach(field FileVersion ProductVersion)
    if(NOT rc MATCHES "\"${field}\", *\"${full}\"")
      fail("${rc_file}: ${field} is not \"${full}\"")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "copies of the version differ from levorant.h (${full}):${failures}")
endif()
message(STATUS "every copy of the version is ${full}")
