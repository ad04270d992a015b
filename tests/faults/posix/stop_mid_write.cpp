// Loaded into a run of the program with LD_PRELOAD (Linux): a user's stop
// arrives while a block of the list is being written. The write of
// "uho.txt" numbered RENBAN_STOP_AT_WRITE hands the system the first half
// of its bytes, then the signals numbered in RENBAN_STOP_SIGNALS (parted by
// commas) are sent to the process in turn, then the rest follows. A signal
// that is not held back ends the process right there, behind half a block,
// as the kernel ends a write part-way when a signal that ends the process
// comes; one that is held back lets the write end whole, and several held
// ones wait together.
//
// Two faults can come with it:
//   RENBAN_FAIL_AFTER_STOP=1  the rest of the list is not written: every
//                             later write of "uho.txt" fails with ENOSPC, so
//                             that the program cuts the list back to whole
//                             lines while the stop waits;
//   RENBAN_FAIL_RELEASE=N     the call numbered N of those that let signals
//                             through again fails with EINVAL.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using write_function = ssize_t (*)(int, const void*, size_t);
using sigprocmask_function = int (*)(int, const sigset_t*, sigset_t*);

bool is_list_file(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    const ssize_t size = readlink(link.c_str(), target, sizeof target);
    return size > 0 &&
           std::string_view(target, static_cast<std::size_t>(size)).ends_with("/uho.txt");
}

long from_environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? 0 : std::atol(value);
}

void send_stops() {
    const char* numbers = std::getenv("RENBAN_STOP_SIGNALS");
    while (numbers != nullptr) {
        char* end = nullptr;
        const long stop = std::strtol(numbers, &end, 10);
        if (stop <= 0) {
            return;
        }
        kill(getpid(), static_cast<int>(stop));
        numbers = *end == ',' ? end + 1 : nullptr;
    }
}

bool disk_full = false;

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
    static const auto next_write = reinterpret_cast<write_function>(dlsym(RTLD_NEXT, "write"));
    static long list_writes = 0;
    if (fd <= STDERR_FILENO || !is_list_file(fd)) {
        return next_write(fd, bytes, size);
    }
    if (disk_full) {
        errno = ENOSPC;
        return -1;
    }
    if (size < 2 || ++list_writes != from_environment("RENBAN_STOP_AT_WRITE")) {
        return next_write(fd, bytes, size);
    }
    const ssize_t first = next_write(fd, bytes, size / 2);
    if (first != static_cast<ssize_t>(size / 2)) {
        return first;
    }
    send_stops();
    if (from_environment("RENBAN_FAIL_AFTER_STOP") != 0) {
        disk_full = true;
        return first;
    }
    const ssize_t rest = next_write(fd, static_cast<const char*>(bytes) + first, size - size / 2);
    return rest < 0 ? first : first + rest;
}

extern "C" int sigprocmask(int how, const sigset_t* set, sigset_t* before) noexcept {
    static const auto next_sigprocmask =
        reinterpret_cast<sigprocmask_function>(dlsym(RTLD_NEXT, "sigprocmask"));
    static long releases = 0;
    if (set != nullptr && how != SIG_BLOCK &&
        ++releases == from_environment("RENBAN_FAIL_RELEASE")) {
        errno = EINVAL;
        return -1;
    }
    return next_sigprocmask(how, set, before);
}
