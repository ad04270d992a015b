# Installing renban, and the packages that users download: a zip for Windows,
# a tar.gz for Linux. `cmake --workflow --preset package-windows` and
# `cmake --workflow --preset package-linux` put them into dist/, each beside
# its SHA-256 checksum.
include(GNUInstallDirs)

# A users' text as the packages hold it. A guide's part for those who build
# renban from its sources, between the lines "<!-- from the sources -->" and
# "<!-- end: from the sources -->" (one such part at most), is left out: the
# package holds renban ready to run. For Windows the text becomes a file that
# Notepad shows as meant, whatever its age: in a guide, links become plain
# words, code between backticks is quoted ("code", or 「code」 in Japanese),
# and every file is named as it is in the zip; every text, the licence as
# written, is UTF-8 with a byte-order mark and CR LF line ends.
function(write_users_text source destination)
  file(READ ${source} text)
  set(part_begins "<!-- from the sources -->")
  set(part_ends "<!-- end: from the sources -->")
  string(FIND "${text}" "${part_begins}" begins)
  string(FIND "${text}" "${part_ends}" ends)
  if((begins EQUAL -1 AND NOT ends EQUAL -1) OR (NOT begins EQUAL -1 AND ends LESS begins))
    message(FATAL_ERROR "${source}: the part for the sources needs both its lines, "
                        "\"${part_begins}\" and then \"${part_ends}\"")
  endif()
  string(REGEX REPLACE "${part_begins}.*${part_ends}\n" "" text "${text}")
  if(WIN32 AND source MATCHES "\\.md$")
    if(source MATCHES "\\.ja\\.md$")
      set(quoted "「\\1」")
    else()
      set(quoted "\"\\1\"")
    endif()
    string(REPLACE "README.ja.md" "README.ja.txt" text "${text}")
    string(REPLACE "README.md" "README.txt" text "${text}")
    string(REPLACE "LICENSE.txt" "LICENSE" text "${text}")
    string(REPLACE "LICENSE" "LICENSE.txt" text "${text}")
    string(REGEX REPLACE "\\*\\*([^*\n]+)\\*\\*" "\\1" text "${text}")
    string(REGEX REPLACE "`([^`\n]+)`" "${quoted}" text "${text}")
    # [label](target): the label quoted for a place in the same text, alone
    # for a file named by its label, else with the target behind it.
    while(text MATCHES "\\[([^]\n]*)\\]\\(([^)\n]*)\\)")
      set(link "${CMAKE_MATCH_0}")
      set(label "${CMAKE_MATCH_1}")
      set(target "${CMAKE_MATCH_2}")
      if(target MATCHES "^#")
        string(REGEX REPLACE "(.+)" "${quoted}" words "${label}")
      elseif(label STREQUAL target)
        set(words "${label}")
      else()
        set(words "${label} (${target})")
      endif()
      string(REPLACE "${link}" "${words}" text "${text}")
    endwhile()
  endif()
  if(WIN32)
    string(REPLACE "\n" "\r\n" text "${text}")
    string(ASCII 239 187 191 byte_order_mark)
    set(text "${byte_order_mark}${text}")
  endif()
  file(WRITE ${destination} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

if(WIN32)
  # One folder: renban.exe, and beside it the guides and the licence.
  install(TARGETS renban RUNTIME DESTINATION .)
  set(texts README.md:README.txt README.ja.md:README.ja.txt LICENSE:LICENSE.txt)
  set(text_destination .)
  set(package_name renban-${PROJECT_VERSION}-win64)
  set(package_format zip)
else()
  install(TARGETS renban RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(texts README.md:README.md README.ja.md:README.ja.md LICENSE:LICENSE)
  set(text_destination ${CMAKE_INSTALL_DOCDIR})
  set(package_name renban-${PROJECT_VERSION}-Linux)
  set(package_format tar.gz)
endif()
foreach(text IN LISTS texts)
  string(REPLACE ":" ";" names ${text})
  list(GET names 0 source)
  list(GET names 1 written)
  write_users_text(${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/users/${written})
  install(FILES ${PROJECT_BINARY_DIR}/users/${written} DESTINATION ${text_destination})
endforeach()

# renban-<version>-win64.zip and renban-<version>-Linux.tar.gz, each holding
# one folder of the same name, made by a script of the project's own so that
# the same commit gives the same bytes wherever and whenever it is built.
option(RENBAN_PACKAGE "Make the packages that users download: target dist (needs Python 3)" OFF)
if(RENBAN_PACKAGE)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(RENBAN_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where target dist puts the packages")
  add_custom_target(dist
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/make_package.py
            --cmake ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --sources ${PROJECT_SOURCE_DIR}
            --name ${package_name} --format ${package_format} --into ${RENBAN_DIST_DIR}
    DEPENDS renban
    VERBATIM)
endif()
