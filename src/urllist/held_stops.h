// The user may stop a run at any moment (Ctrl+C, a closed window, a signal
// from the shell), and the list file must still end with a whole line: a
// downloader handed half a URL fetches the wrong thing. Every block that the
// list file hands to the system ends with a whole line, so a stop that comes
// while one is handed over is held back until the block has arrived, or has
// been cut back to whole lines after a write that failed, and then acts as
// it would have. Outside these moments nothing is held. One source per
// system does the work.
//
// POSIX: the stops are SIGINT, SIGTERM, SIGHUP and SIGQUIT, blocked for the
// time and then let through: the run still ends by the signal, as the shell
// expects. A plain file's write is short; one that stalls (a network or
// user-space file system whose server hangs) keeps the stops held until it
// returns. A file whose writes wait for its reader (a FIFO, a terminal) is
// written without waiting, and waited on with the stops let through, so that
// Ctrl+C ends the run however slow the reader: there the promise is narrower
// (see write_held).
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
