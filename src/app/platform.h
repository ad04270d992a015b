// What the program needs of the system it runs on, kept in one place so that
// the rest of it deals in bytes and streams only. One source for each system
// does the work, the build choosing it: platform_posix.cpp and
// platform_windows.cpp.
#pragma once

#include <streambuf>

// Makes standard input and output plain byte streams that can always be used.
//
// POSIX: a standard stream that whoever started the program left closed is
// opened on the null device; otherwise the list file would take its number,
// and text meant for the screen would land in the list. A reader of standard
// output that goes away (SIGPIPE) and a file size limit (SIGXFSZ) never end
// the run: the write fails instead, dropped on the screen and reported for
// the list.
//
// Windows: both streams are switched to binary mode, so that the CR LF the
// program writes reach the console as written, and a 0x1A from a pipe or a
// file is read as the byte it is. A write whose reader has gone away fails
// and is dropped. (The C runtime keeps the numbers of closed standard
// streams for them, so the list file can't take their place.) A console
// shows the program's texts, and delivers what is typed, in its code page:
// for the run it is set to 932, the output code page where standard output
// is a console, the input code page where standard input is one. Each is
// noted before it is switched. Pipes and files are left as they are.
void prepare_standard_streams();

// Windows: puts the console's code pages back as they were found, once the
// last text has been delivered. Ctrl+C, Ctrl+Break and closing the console
// window put them back too, before the system ends the process. A code page
// that could not be read is left alone. POSIX: nothing to put back.
void restore_standard_streams();

// Standard input as the program reads it. At a Windows console, Ctrl+Z then
// Enter ends the input there, as Ctrl+D does at a POSIX terminal; from a file
// or a pipe every byte is read as it is.
std::streambuf* standard_input();

// Standard output as the program writes it. A Windows console gets its text
// in writes that end on whole characters; elsewhere the bytes go out as they
// come.
std::streambuf* standard_output();

// At a console window that closes as soon as the program ends, the wait for
// one key that keeps the last text on the screen; null where nothing closes.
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
using key_wait = void (*)();
key_wait key_wait_at_closing_window();
