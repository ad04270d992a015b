# What the tests need, from the table of prerequisites that script/setup
# installs from (script/prerequisites.txt), looked for all at once: a test
# configure that lacks anything stops and names every tool missing, with its
# Debian package, so that one install makes every test preset whole. Each
# preset looks for what all three need, the other compilers and Clang's
# runtimes too.
#
# Gives the tools that the tests run, under the tool's name in capitals
# (STRACE, WGET, VALGRIND, TMUX), Python3_EXECUTABLE, GTEST_SOURCE_DIR, and
# WINE, WINESERVER and SETARCH as the Windows toolchain file finds them.

set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(prerequisites_table ${PROJECT_SOURCE_DIR}/script/prerequisites.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${prerequisites_table})

# Whether Clang links a program with its sanitizers and libFuzzer; a look
# for a file would not show that the runtime fits the compiler.
function(renban_clang_runtime_links clang result)
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/clang_runtime_probe)
  execute_process(
    COMMAND ${clang} -fsanitize=address,undefined,fuzzer -o ${probe}
            ${PROJECT_SOURCE_DIR}/script/clang_runtime_probe.cpp
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${probe})
  if(status EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The Debian package's name on this machine: {clang} is the major version of
# the clang installed.
function(renban_package_name template clang result)
  set(major N)
  if(EXISTS "${clang}")
    execute_process(COMMAND ${clang} -dumpversion OUTPUT_VARIABLE version ERROR_QUIET)
    if(version MATCHES "^([0-9]+)")
      set(major ${CMAKE_MATCH_1})
    endif()
  endif()
  string(REPLACE "{clang}" "${major}" name "${template}")
  if(major STREQUAL "N" AND NOT name STREQUAL template)
    string(APPEND name ", N being clang's major version")
  endif()
  set(${result} ${name} PARENT_SCOPE)
endfunction()

file(STRINGS ${prerequisites_table} prerequisites REGEX "^test ")
set(missing_tools)
foreach(row IN LISTS prerequisites)
  string(REGEX MATCH "^test +([^ ]+) +([^ ]+) +([^ ]+) +(.*)$" matched "${row}")
  set(tool ${CMAKE_MATCH_1})
  set(package ${CMAKE_MATCH_3})
  set(purpose ${CMAKE_MATCH_4})
  if(tool STREQUAL "python3")
    find_package(Python3 COMPONENTS Interpreter)
    set(found ${Python3_FOUND})
  elseif(tool STREQUAL "googletest")
    set(found FALSE)
    if(EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
      set(found TRUE)
    endif()
  elseif(tool STREQUAL "wine64")
    find_program(WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
    find_program(WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
                 NO_CMAKE_FIND_ROOT_PATH)
    set(found FALSE)
    if(EXISTS "${WINE}" AND EXISTS "${WINESERVER}")
      set(found TRUE)
    endif()
  elseif(tool STREQUAL "clang-runtime")
    # clang++ comes before it in the table.
    set(found FALSE)
    if(EXISTS "${CLANGXX}")
      renban_clang_runtime_links(${CLANGXX} found)
    endif()
  else()
    string(TOUPPER ${tool} variable)
    string(REPLACE "+" "X" variable ${variable})
    string(MAKE_C_IDENTIFIER ${variable} variable)
    # find_program() reads ENV as a word of its own, not as a name.
    if(variable STREQUAL "ENV")
      set(variable ENV_PROGRAM)
    endif()
    find_program(${variable} ${tool} NO_CMAKE_FIND_ROOT_PATH)
    set(found FALSE)
    if(EXISTS "${${variable}}")
      set(found TRUE)
    endif()
  endif()
  if(NOT found)
    renban_package_name(${package} "${CLANGXX}" package)
    list(APPEND missing_tools "  ${tool} (Debian package ${package}): ${purpose}")
  endif()
endforeach()

if(missing_tools)
  list(JOIN missing_tools "\n" missing_tools)
  message(FATAL_ERROR
    "The tests need these, which were not found:\n${missing_tools}\n"
    "script/setup test installs them all, as the README's test command does. Or configure with "
    "-DBUILD_TESTING=OFF to build renban alone.")
endif()
