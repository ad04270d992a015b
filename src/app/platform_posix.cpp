// The platform on POSIX systems: standard streams that are always there, and
// signals that never end a run; the console's streams are the standard ones.
#include "app/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <iostream>

void prepare_standard_streams() {
    // A screen whose reader has gone away (`renban | head`) fails the write,
    // which is dropped, and a file size limit fails the write of the list,
    // which is reported: neither ends the run by a signal, losing the list.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // A new descriptor takes the lowest free number, which is fd.
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

void restore_standard_streams() {}

key_wait key_wait_at_closing_window() {
    return nullptr;  // a terminal's window outlives the programs it runs
}

std::streambuf* standard_input() {
    return std::cin.rdbuf();
}

std::streambuf* standard_output() {
    return std::cout.rdbuf();
}
