// What the program needs of the system it runs on, kept in one place so that
// the rest of it deals in bytes and streams only. One source for each system
// does the work, the build choosing it: platform_posix.cpp and
// platform_windows.cpp.
#pragma once

#include <streambuf>

#include "console/console.h"

// Makes standard input and output plain byte streams that can always be used.
//
// POSIX: a standard stream that whoever started the program left closed is
// opened on the null device, or where there is none held by the end of a
// pipe; otherwise the list file would take its number, and text meant for the
// screen would land in the list. A reader of standard output that goes away
// (SIGPIPE) and a file size limit (SIGXFSZ) never end the run: the write
// fails instead, dropped on the screen and reported for the list.
//
// Windows: a console shows the program's texts, and delivers what is typed,
// in its code page: for the run it is set to 932, the output code page where
// standard output is a console, the input code page where standard input is
// one. Each is noted before it is switched. Pipes and files are left as they
// are. (The standard handles stay what they were at the start, even closed,
// so the list file can't take their place.)
void prepare_standard_streams();

// Windows: puts the console's code pages back as they were found, once the
// last text has been delivered. Ctrl+C, Ctrl+Break and closing the console
// window put them back too, before the system ends the process (once a block
// of the list being written has arrived whole: held_stops.h). A code page
// that could not be read is left alone. POSIX: nothing to put back.
void restore_standard_streams();

// Standard input as the program reads it, with the system's own calls, so
// that bytes arrive untouched and nothing the system does throws. An input
// that can't be read (a folder, a handle that is closed or open for writing
// only, an I/O error) ends as an input that has ended. POSIX: a read that is
// interrupted is made again, and a descriptor left non-blocking is waited on.
// Windows: at a console, Ctrl+Z then Enter ends the input there, as Ctrl+D
// does at a POSIX terminal; from a file or a pipe every byte is read as it
// is, 0x1A among them; a pipe in non-blocking mode is waited on too.
std::streambuf* standard_input();

// Standard output as the program writes it, with the system's own calls: the
// CR LF that the program writes arrive as written, and a write that fails is
// dropped. POSIX: a write that is interrupted, or that finds a descriptor
// left non-blocking full, goes on once it can, so no text is lost. Windows:
// so does a write to a pipe in non-blocking mode whose reader is behind;
// anything else that takes nothing has failed, and a console gets its text
// in writes that end on whole characters.
std::streambuf* standard_output();

// At a console window that closes as soon as the program ends, its pause: a
// wait for one key that keeps the last text on the screen; null where nothing
// closes.
//
// Windows: the window closes with the program when its console holds no
// other process (renban.exe started from Explorer, a shortcut, anything that
// gives it a console of its own) and standard input and output are both that
// console. The wait reads the key from the console itself: keys typed before,
// answers typed ahead with their Enter among them, don't count, and Ctrl+C,
// Ctrl+Break and closing the window end it as they end any question. A
// console shared with the shell that started the program, a file or a pipe
// give null.
//
// POSIX: null; a terminal's window outlives the programs it runs.
closing_window_pause pause_for_closing_window();

// The character set in which the program's texts are shown.
//
// POSIX: the one that the user's locale names (console/locale_charset.h):
// UTF-8 where LC_ALL, LC_CTYPE or LANG, the first of them that is set and not
// empty, names UTF-8, and code page 932 otherwise. Only the variables are read, never the
// system's locale files, which a static program can't use.
//
// Windows: code page 932, which a console is set to for the run, and which a
// file or a pipe has always been given.
text_charset charset_for_texts();
