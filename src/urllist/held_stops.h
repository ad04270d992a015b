// The user may stop a run at any moment (Ctrl+C, a closed window, a signal
// from the shell), and the list file must still end with a whole line: a
// downloader handed half a URL fetches the wrong thing. Every block that the
// list file hands to the system ends with a whole line, so a stop that comes
// while one is handed over is held back until the block has arrived, or has
// been cut back to whole lines after a write that failed, and then acts as
// it would have. Outside these moments nothing is held. One source per
// system does the work.
//
// POSIX: the stops are the signals whose default ends the process and
// which a program may block: SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, Linux's
// SIGSTKFLT and SIGPWR, and the real-time ones from SIGRTMIN to SIGRTMAX, as
// the C library gives SIGRTMIN at run time (glibc keeps the two below it for
// itself). A user, `timeout -s`, a batch system or a power daemon may send
// any of them. They are blocked for the time and then let through: the run
// still ends by the signal, as the shell expects (128 and its number). Of two
// different stops that come while held, the lower-numbered ends the run: a
// mask keeps no order of arrival, and Linux lets the lowest-numbered pending
// signal through first, of those sent to the process (kill); one sent to its
// thread (tgkill) goes before them all. A stop that whoever started the
// program had blocked stays blocked; one it had ignored is held like the
// others, then dropped on its release as on its arrival, and the run goes
// on. SIGABRT is held, as another process may send it like any stop; the
// program never calls abort, and the C library's abort (a corrupted heap,
// the C++ runtime's terminate) lets it through by itself, so that such an
// end is never held back.
//
// Not held: SIGKILL, which nothing can hold, so a SIGKILL in the midst of a
// block may leave the file ending inside a line (SIGSTOP, which can't be
// held either, only suspends the run); the faults SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP and SIGSYS, which the kernel raises for the program's own
// fault through any block; SIGPIPE and SIGXFSZ, which never end the run
// (platform.h).
//
// A plain file's write is short; one that stalls (a network or user-space
// file system whose server hangs) keeps the stops held until it returns. A
// file whose writes wait for its reader (a FIFO, a terminal) is written
// without waiting, and waited on with the stops let through, so that Ctrl+C
// ends the run however slow the reader: there the promise is narrower (see
// write_held), and of two stops the first to come ends the run.
//
// Windows: the stops are the console's events, Ctrl+C, Ctrl+Break and the
// window closed, which the system hands to a thread of its own and after
// which it ends the process. Their handler waits for the block being handed
// over, and no block follows.
#pragma once

#include <cstdio>
#include <string_view>

// From here until release_stops(), a stop waits.
void hold_stops();

// A stop that came meanwhile acts now.
void release_stops();

// Called between hold_stops() and release_stops(): writes all of `bytes` to
// the file; false where they could not all be written.
//
// POSIX: a write that the system reports as interrupted (EINTR), having
// written nothing, is made again, as a file system that stalls may answer a
// pause of the run so; while a held stop is waiting, it fails instead, so
// that a file system that answers every write so can't keep a stop waiting.
//
// POSIX, a file that is not a plain one: the bytes go in pieces that end
// with a line end and are at most PIPE_BUF bytes long, and while the file
// takes nothing the stops are let through. A FIFO takes such a piece whole
// or not at all, so its reader meets whole lines only, however the run ends,
// unless a line is longer than PIPE_BUF or the file can't be made
// non-blocking. A terminal may take part of a piece: stopped then, it shows
// part of a line.
bool write_held(std::FILE* stream, std::string_view bytes);

// For the handler of console events (Windows), before it lets the system end
// the process: returns once no block is being handed over, and none begins
// after it. POSIX has no such handler: a blocked signal waits by itself.
void stop_after_held_write();
