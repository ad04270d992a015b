# Installing renban, and the packages that users download: a zip for Windows;
# for Linux a tar.gz for any distribution and a Debian package (its own
# files in cmake/debian). `cmake --workflow --preset package-windows` and
# `cmake --workflow --preset package-linux` put them into dist/, each beside
# its SHA-256 checksum.
include(GNUInstallDirs)

# A guide's tables in `variable` as entries of plain text, which read the same
# in any font: each row begins a line with its first cell, the second follows
# on that line when the first is a short tag (a menu's number) and else on
# the next, indented, and each further cell goes on a line of its own behind
# its column's heading and `separator`. The heading row and the line under it
# go. No cell is padded to line up with another: the width that a font gives
# a Japanese character or a "…" is the font's own.
function(tables_as_entries variable separator)
  # Lists split at ";" and keep "[" ... "]" whole: the text's own are held
  # apart meanwhile, and cells are kept apart by a byte of their own until
  # a row is taken as a list.
  string(ASCII 1 semicolon)
  string(ASCII 2 opening)
  string(ASCII 3 closing)
  string(ASCII 4 next_cell)
  string(REPLACE ";" "${semicolon}" text "\n${${variable}}")
  string(REPLACE "[" "${opening}" text "${text}")
  string(REPLACE "]" "${closing}" text "${text}")
  set(indent "    ")
  set(row "\\|[^\n]*\\|\n")
  while(text MATCHES "\n(${row}\\|[-| :]+\\|\n(${row})*)")
    set(table "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "[^\n]+" lines "${table}")
    set(rows)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^\\| *(.*[^ ]) *\\|$" "\\1" cells "${line}")
      string(REGEX REPLACE " *\\| *" "${next_cell}" cells "${cells}")
      list(APPEND rows "${cells}")
    endforeach()
    list(POP_FRONT rows headings)
    list(POP_FRONT rows)  # the line under the headings
    string(REPLACE "${next_cell}" ";" headings "${headings}")
    set(entries "")
    foreach(cells IN LISTS rows)
      string(REPLACE "${next_cell}" ";" cells "${cells}")
      list(POP_FRONT cells tag)
      string(LENGTH "${tag}" tag_length)
      if(tag MATCHES "^[ -~]+$" AND tag_length LESS 3)
        string(SUBSTRING "${tag}${indent}" 0 4 entry)
      else()
        set(entry "${tag}\n${indent}")
      endif()
      list(POP_FRONT cells second)
      string(APPEND entry "${second}")
      set(column 2)
      foreach(cell IN LISTS cells)
        list(GET headings ${column} heading)
        string(APPEND entry "\n${indent}${heading}${separator}${cell}")
        math(EXPR column "${column} + 1")
      endforeach()
      string(APPEND entries "${entry}\n")
    endforeach()
    string(REPLACE "${table}" "${entries}" text "${text}")
  endwhile()
  string(SUBSTRING "${text}" 1 -1 text)
  string(REPLACE "${semicolon}" ";" text "${text}")
  string(REPLACE "${opening}" "[" text "${text}")
  string(REPLACE "${closing}" "]" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# A users' text as the packages hold it. A guide's part for those who build
# renban from its sources, between the lines "<!-- from the sources -->" and
# "<!-- end: from the sources -->" (one such part at most), is left out: the
# package holds renban ready to run. For Windows the text becomes a file that
# Notepad shows as meant, whatever its age: in a guide, links become plain
# words, code between backticks is quoted ("code", or 「code」 in Japanese,
# which sets no half-width blank beside 「 and 」), tables become entries of
# plain text, and every file is named as it is in the zip; every text, the
# licence as written, is UTF-8 with a byte-order mark and CR LF line ends.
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
      set(japanese TRUE)
      set(quoted "「\\1」")
      set(after_heading "：")
    else()
      set(japanese FALSE)
      set(quoted "\"\\1\"")
      set(after_heading ": ")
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
    tables_as_entries(text "${after_heading}")
    if(japanese)
      # Blanks that only kept code apart from the words around it; those that
      # indent a line, follow a heading's marks or a list's dash stay.
      string(REGEX REPLACE "([^ \n#-]) +「" "\\1「" text "${text}")
      string(REGEX REPLACE "」 +([^ \n])" "」\\1" text "${text}")
    endif()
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
  # Named for its architecture, so that another's would not take its name.
  set(package_name renban-${PROJECT_VERSION}-Linux-x86_64)
  set(package_format tar.gz deb)
  # The manual page renban(1), in English and in Japanese, compressed as
  # Debian's are: no name and no time in the gzip header.
  foreach(page renban.1:man1 renban.ja.1:ja/man1)
    string(REPLACE ":" ";" page ${page})
    list(GET page 0 source)
    list(GET page 1 section)
    set(compressed ${PROJECT_BINARY_DIR}/man/${section}/renban.1.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${section}
      COMMAND ${CMAKE_COMMAND} -E env --unset=GZIP
              sh -c "gzip -n -9 < \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/man/${source}
              ${compressed}
      DEPENDS ${PROJECT_SOURCE_DIR}/man/${source}
      VERBATIM)
    list(APPEND manual_pages ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/${section})
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
  set(package_needs manual_pages)
endif()
foreach(text IN LISTS texts)
  string(REPLACE ":" ";" names ${text})
  list(GET names 0 source)
  list(GET names 1 written)
  write_users_text(${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/users/${written})
  install(FILES ${PROJECT_BINARY_DIR}/users/${written} DESTINATION ${text_destination})
endforeach()

# renban-<version>-win64.zip; renban-<version>-Linux-x86_64.tar.gz, holding one
# folder of the same name, and renban_<version>_amd64.deb: made by a script
# of the project's own so that the same commit gives the same bytes wherever
# and whenever it is built.
option(RENBAN_PACKAGE "Make the packages that users download: target dist (needs Python 3)" OFF)
if(RENBAN_PACKAGE)
  if(NOT WIN32)
    # The Linux program that users download carries its C and C++ libraries,
    # as renban.exe does, so that it runs on any x86-64 Linux that the C
    # library supports, whatever libraries the system has. Only here: the
    # tests' builds link as ever, as the libraries that they load into the
    # program to fail its calls, and the sanitizers, reach no static program.
    # -static-pie is the link of a position-independent program here: the
    # -pie that it takes the place of would make it a dynamic one again.
    set(CMAKE_CXX_LINK_OPTIONS_PIE -static-pie)
    # A static program carries the GNU C Library, whose notices go with it:
    # the library's build named as Debian names its sources (the Debian
    # package's Built-Using), its copyright and the text of its licence.
    if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
      message(FATAL_ERROR "The Linux packages are for x86-64 (amd64), and this builds for "
                          "${CMAKE_SYSTEM_PROCESSOR}.")
    endif()
    execute_process(
      COMMAND dpkg-query --show "--showformat=\${source:Package} \${source:Version}"
              libc6-dev:amd64
      OUTPUT_VARIABLE GLIBC_SOURCE RESULT_VARIABLE status ERROR_QUIET)
    set(glibc_copyright /usr/share/doc/libc6/copyright)
    set(lgpl /usr/share/common-licenses/LGPL-2.1)
    if(NOT status EQUAL 0 OR NOT GLIBC_SOURCE MATCHES "^glibc [^ ]+$"
       OR NOT EXISTS ${glibc_copyright} OR NOT EXISTS ${lgpl})
      message(FATAL_ERROR "The Linux packages are built on Debian, with its GNU C Library "
                          "(libc6-dev), whose version and notices they carry: "
                          "${glibc_copyright} and ${lgpl}.")
    endif()
    # Another build of the library, installed in the meantime, configures
    # again, so that the notices name the one linked.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.a
                    OUTPUT_VARIABLE libc OUTPUT_STRIP_TRAILING_WHITESPACE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${libc} ${glibc_copyright})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/glibc-notice.in
                   ${PROJECT_BINARY_DIR}/users/glibc-notice.txt @ONLY)
    set(rule "\n-----------------------------------------------------------------------------\n\n")
    file(READ ${PROJECT_BINARY_DIR}/users/glibc-notice.txt notice)
    file(READ ${glibc_copyright} copyright)
    file(READ ${lgpl} licence)
    file(WRITE ${PROJECT_BINARY_DIR}/users/COPYING.glibc
         "${notice}${rule}${copyright}${rule}${licence}")
    install(FILES ${PROJECT_BINARY_DIR}/users/COPYING.glibc DESTINATION ${text_destination})
    string(REPLACE " " ";" GLIBC_SOURCE "${GLIBC_SOURCE}")
    list(JOIN GLIBC_SOURCE " (= " built_using)
    set(package_options --built-using "${built_using})")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(RENBAN_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where target dist puts the packages")
  set(make_packages)
  foreach(format IN LISTS package_format)
    list(APPEND make_packages
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/make_package.py
              --cmake ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --sources ${PROJECT_SOURCE_DIR}
              --name ${package_name} --version ${PROJECT_VERSION} --format ${format}
              ${package_options} --into ${RENBAN_DIST_DIR})
  endforeach()
  add_custom_target(dist ${make_packages} DEPENDS renban ${package_needs} VERBATIM)
endif()
