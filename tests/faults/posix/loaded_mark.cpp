// Built into every library that the tests load into the program with
// LD_PRELOAD: once loaded into the program that RENBAN_LIBRARY_LOADED_INTO
// names, it makes the file that RENBAN_LIBRARY_LOADED names, so that a test
// knows its faults were in the run. A static program loads no library, and a
// test that went on as if it had would pass without testing anything; a shell
// or strace that starts the program loads the library too, and proves
// nothing.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

bool loaded_into(const char* program) {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 && std::string_view(path, static_cast<std::size_t>(length)) == program;
}

__attribute__((constructor)) void mark_loaded() {
    const char* mark = std::getenv("RENBAN_LIBRARY_LOADED");
    const char* program = std::getenv("RENBAN_LIBRARY_LOADED_INTO");
    if (mark && program && loaded_into(program)) {
        const int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd != -1) {
            close(fd);
        }
    }
}

}  // namespace
