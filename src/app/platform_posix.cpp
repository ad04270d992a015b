// The platform on POSIX systems: standard streams that are always there and
// read and written with the system's own calls, and signals that never end a
// run; the console's streams are the standard ones.
#include "app/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "console/locale_charset.h"
#include "console/system_streams.h"

namespace {

// Neither a reader of the screen that goes away (`renban | head`) nor a file
// size limit may end the run by a signal, losing the list: the write fails
// instead, dropped on the screen and reported for the list. Where the signal
// can't be ignored it is blocked, which keeps it from ever arriving.
void never_ended_by(int signal_number) {
    if (std::signal(signal_number, SIG_IGN) != SIG_ERR) {
        return;
    }
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal_number);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

// Standard streams that nothing could be made to hold: they are never read
// or written, as whatever takes their number later is not theirs.
bool left_closed[3] = {};

// A standard stream that whoever started the program left closed is opened
// on the null device, which takes its number, the lowest free one: otherwise
// the list file would take it, and text meant for the screen would land in
// the list. Where the null device can't be opened (a bare chroot), the read
// end of a pipe whose write end is closed holds the number, which needs no
// file system: reading it finds the input ended, and writing it fails, which
// drops the text. Where not even a pipe can be made, the stream is left
// alone for good.
void open_if_closed(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF ||
        open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != -1) {
        return;
    }
    int ends[2];
    if (pipe(ends) == -1) {
        left_closed[fd] = true;
        return;
    }
    close(ends[1]);
    // Where a lower stream could be held by nothing, the pipe took its number
    // instead: this one stays closed too.
    if (ends[0] != fd) {
        close(ends[0]);
        left_closed[fd] = true;
    }
}

// After a call that was interrupted, or that found a descriptor left
// non-blocking (by a program that crashed, say) not ready: true when the call
// is to be made again, once the descriptor is ready for `events`.
bool worth_another_try(int fd, short events) {
    if (errno == EINTR) {
        return true;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return false;
    }
    pollfd waited{fd, events, 0};
    while (poll(&waited, 1, -1) == -1) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;  // ready, or hung up or in error, which the next call tells
}

std::size_t read_standard_input(char* bytes, std::size_t room) {
    if (left_closed[STDIN_FILENO]) {
        return 0;
    }
    for (;;) {
        const ssize_t arrived = read(STDIN_FILENO, bytes, room);
        if (arrived >= 0) {
            return static_cast<std::size_t>(arrived);
        }
        if (!worth_another_try(STDIN_FILENO, POLLIN)) {
            return 0;  // a folder, a descriptor open for writing only, an I/O error
        }
    }
}

bool write_standard_output(const char* bytes, std::size_t size) {
    if (left_closed[STDOUT_FILENO]) {
        return false;
    }
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
        } else if (written == 0 || !worth_another_try(STDOUT_FILENO, POLLOUT)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void prepare_standard_streams() {
    never_ended_by(SIGPIPE);
    never_ended_by(SIGXFSZ);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        open_if_closed(fd);
    }
}

void restore_standard_streams() {}

closing_window_pause pause_for_closing_window() {
    return nullptr;  // a terminal's window outlives the programs it runs
}

text_charset charset_for_texts() {
    return charset_of_locale_variables(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                       std::getenv("LANG"));
}

std::streambuf* standard_input() {
    static system_input input(read_standard_input);
    return &input;
}

std::streambuf* standard_output() {
    static system_output output(write_standard_output);
    return &output;
}
