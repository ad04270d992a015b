// Built into every library that the tests load into the program with
// LD_PRELOAD: once loaded, it makes the file named by RENBAN_LIBRARY_LOADED,
// so that a test knows its faults were in the run. A static program loads no
// library, and a test that went on as if it had would pass without testing
// anything.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void mark_loaded() {
    if (const char* path = std::getenv("RENBAN_LIBRARY_LOADED")) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd != -1) {
            close(fd);
        }
    }
}

}  // namespace
