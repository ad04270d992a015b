# Installing renban, and the package that users download: a zip for Windows,
# a tar.gz for Linux. `cmake --workflow --preset package-windows` and
# `cmake --workflow --preset package-linux` put them into dist/.
include(GNUInstallDirs)

set(guides README.md README.ja.md)

if(WIN32)
  # One folder: renban.exe, and beside it the guides and the licence as text
  # files that Notepad shows as they are meant, whatever its age: UTF-8 with
  # a byte-order mark, CR LF line ends.
  install(TARGETS renban RUNTIME DESTINATION .)
  string(ASCII 239 187 191 byte_order_mark)
  foreach(document IN LISTS guides ITEMS LICENSE)
    set(source ${PROJECT_SOURCE_DIR}/${document})
    string(REGEX REPLACE "\\.md$" "" text_name ${document})
    string(APPEND text_name .txt)
    file(READ ${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${PROJECT_BINARY_DIR}/text/${text_name} "${byte_order_mark}${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    install(FILES ${PROJECT_BINARY_DIR}/text/${text_name} DESTINATION .)
  endforeach()
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS renban RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${guides} LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR TGZ)
endif()

# renban-1.0.0-win64.zip and renban-1.0.0-Linux.tar.gz, each holding one
# folder of the same name.
set(CPACK_PACKAGE_VENDOR "the renban authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
