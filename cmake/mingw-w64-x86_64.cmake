# Cross-building renban.exe for 64-bit Windows with MinGW-w64 (its package is
# in script/prerequisites.txt). Everything is linked statically, so that the
# program runs with no DLL beside it; the tests run under wine.
#
# The win32 thread model: the C++ library's one-time set-ups (the first
# locale, made for the first stream) use the system's own, where the posix
# model's emulation of threads allocates for them and crashes when that
# allocation fails. renban starts no thread of its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-win32)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-win32)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# wine runs the tests in a prefix of the build's own, and keeps quiet on
# standard error, where it would read as the program's (the file read here
# tells how).
find_program(WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/wine-environment.txt WINE_ENVIRONMENT
     REGEX "^[A-Za-z_][A-Za-z0-9_]*=")
list(TRANSFORM WINE_ENVIRONMENT REPLACE "@BUILD@" ${CMAKE_BINARY_DIR})

# wine as Debian ships it has no preloader: its loader is linked at a fixed
# address, 0x7d000000, and when addresses are randomized the brk heap just
# above it starts anywhere in the gigabyte above that. Now and then the heap
# covers 0x7ffe0000, where wine maps its shared user data, and wine ends
# with status 1 before the program starts (about one run in 3,000, measured
# with wine 8.0 on 2026-12-13; the sweep makes hundreds). With randomization
# off, the heap starts at 0x7d005000, 48 MiB below that page, every time;
# wine's children inherit the setting. The tests refuse to run wine without
# it.
find_program(SETARCH setarch NO_CMAKE_FIND_ROOT_PATH)
set(WINE_COMMAND ${SETARCH} --addr-no-randomize ${WINE})
if(WINE AND SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${WINE_ENVIRONMENT} ${WINE_COMMAND})
endif()
