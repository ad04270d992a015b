#include "urllist/held_stops.h"

#include <windows.h>

#include <atomic>

namespace {

// Held by the program's thread while it hands a block over, and taken for
// good by the handler of console events, which runs on a thread that the
// system starts and then ends the process: it waits for the block, and the
// program's thread waits at the next block until the process ends. A slim
// reader/writer lock, as taking it can't fail or throw.
SRWLOCK handing_over = SRWLOCK_INIT;

// Set by the handler before it waits. The lock favours no one: released
// and taken again at once, block after block, it could keep the handler
// waiting to the end of the list, so the program's thread stops of itself.
std::atomic<bool> stopping = false;

}  // namespace

void hold_stops() {
    AcquireSRWLockExclusive(&handing_over);
}

void release_stops() {
    ReleaseSRWLockExclusive(&handing_over);
    if (stopping) {
        Sleep(INFINITE);  // until the handler, which now takes the lock, ends the process
    }
}

// The C library may hand a block to the system in several writes (a part
// that fills its buffers, then the rest): the lock keeps the process from
// ending between them. The stream has no buffer of its own; should the C
// library have kept one all the same, the flush empties it, into the file
// or dropped, so that the file's length tells what arrived.
bool write_held(std::FILE* stream, std::string_view bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    const bool flushed = std::fflush(stream) == 0;
    return written && flushed;
}

void stop_after_held_write() {
    stopping = true;
    AcquireSRWLockExclusive(&handing_over);
}
