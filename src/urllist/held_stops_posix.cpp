#include "urllist/held_stops.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>

namespace {

void hold_unless_blocked(sigset_t& held, const sigset_t& blocked, int stop) {
    if (sigismember(&blocked, stop) == 0) {
        sigaddset(&held, stop);
    }
}

// The stops that are held: every signal whose default ends the process and
// which may be blocked, but for the faults and the two that the platform
// ignores (see held_stops.h), each where the system has it, and but for
// those that whoever started the program had blocked, which stay blocked.
// The set is made once, at the first hold, from the mask the run began with
// (nothing of the program blocks a signal before), so that each release
// lets the same stops through whatever an earlier call did: a release that
// failed leaves them held only until the next one. Where the mask can't be
// read, nothing is held.
const sigset_t& stops() {
    static const sigset_t held = [] {
        sigset_t found;
        sigemptyset(&found);
        sigset_t blocked;
        if (sigprocmask(SIG_BLOCK, nullptr, &blocked) != 0) {
            return found;
        }
        for (const int stop : {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                               SIGXCPU, SIGVTALRM, SIGPROF}) {
            hold_unless_blocked(found, blocked, stop);
        }
        // SIGPOLL is another name for SIGIO on Linux, and the only one on
        // some systems.
#ifdef SIGIO
        hold_unless_blocked(found, blocked, SIGIO);
#elif defined(SIGPOLL)
        hold_unless_blocked(found, blocked, SIGPOLL);
#endif
#ifdef SIGSTKFLT
        hold_unless_blocked(found, blocked, SIGSTKFLT);
#endif
#ifdef SIGPWR
        hold_unless_blocked(found, blocked, SIGPWR);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
        // The C library's own real-time signals lie below SIGRTMIN, which it
        // gives at run time.
        for (int stop = SIGRTMIN; stop <= SIGRTMAX; ++stop) {
            hold_unless_blocked(found, blocked, stop);
        }
#endif
        return found;
    }();
    return held;
}

// A held stop that has come and will act once let through. One that
// whoever started the program had ignored also waits while held, but is
// dropped on its release and ends nothing.
bool stop_waiting() {
    sigset_t pending;
    if (sigpending(&pending) != 0) {
        return true;
    }
    for (int stop = 1; stop < NSIG; ++stop) {
        if (sigismember(&stops(), stop) != 1 || sigismember(&pending, stop) != 1) {
            continue;
        }
        struct sigaction action {};
        if (sigaction(stop, nullptr, &action) != 0 || action.sa_handler != SIG_IGN) {
            return true;
        }
    }
    return false;
}

// After a write that the system reports as interrupted, which wrote nothing:
// true when it is to be made again. A file system that stalls a write answers
// a pause of the run (Ctrl+Z, then fg) so, and the user has asked for no
// failure. But one that answers every write so would keep the run going for
// ever with its stops held: a stop that is waiting ends the retries, and the
// write fails, so that the stop acts behind whole lines.
bool worth_writing_again() {
    return errno == EINTR && !stop_waiting();
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0 || !worth_writing_again()) {
            return false;
        }
    }
    return true;
}

// The front of `bytes` that the next write hands over: the longest that ends
// a line and is at most PIPE_BUF bytes long; where no line ends that soon,
// the front up to the first line end, or all of it.
std::string_view next_piece(std::string_view bytes) {
    if (bytes.size() <= PIPE_BUF) {
        return bytes;
    }
    std::size_t end = bytes.substr(0, PIPE_BUF).rfind('\n');
    if (end == std::string_view::npos) {
        end = bytes.find('\n');
    }
    return end == std::string_view::npos ? bytes : bytes.substr(0, end + 1);
}

// Waits until the file can take more, the stops let through meanwhile: one
// that comes now ends the run, behind whole pieces.
bool wait_for_room(int fd) {
    release_stops();
    pollfd waited{fd, POLLOUT, 0};
    int ready = 0;
    while ((ready = poll(&waited, 1, -1)) == -1 && errno == EINTR) {
    }
    hold_stops();
    return ready != -1;  // ready, or hung up or in error, which the next write tells
}

// A file whose writes can wait for as long as its reader likes. Made
// non-blocking, which only this program's own opening of it sees, no write
// ever waits with the stops held.
bool write_waiting(int fd, std::string_view bytes) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 ||
        ((flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1)) {
        // It would wait with the stops held: they are let through, so that
        // Ctrl+C still ends the run, at the risk of a line cut short.
        release_stops();
        const bool written = write_all(fd, bytes);
        hold_stops();
        return written;
    }
    while (!bytes.empty()) {
        const std::string_view piece = next_piece(bytes);
        const ssize_t written = write(fd, piece.data(), piece.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0 ||
                   (errno == EAGAIN ? !wait_for_room(fd) : !worth_writing_again())) {
            return false;
        }
    }
    return true;
}

}  // namespace

void hold_stops() {
    sigprocmask(SIG_BLOCK, &stops(), nullptr);
}

void release_stops() {
    sigprocmask(SIG_UNBLOCK, &stops(), nullptr);
}

bool write_held(std::FILE* stream, std::string_view bytes) {
    const int fd = fileno(stream);
    struct stat status {};
    // A file that can't be told is taken for one that may wait.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        return write_all(fd, bytes);
    }
    return write_waiting(fd, bytes);
}

void stop_after_held_write() {}
