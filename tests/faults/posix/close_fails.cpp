// Loaded into a run of the program with LD_PRELOAD (Linux): closing the list
// file "uho.txt" fails with EIO, as a network file system or a full quota may
// report a lost write only when the file is closed. The file is closed all
// the same; every other stream closes as usual.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool is_list_file(std::FILE* stream) {
    const std::string link = "/proc/self/fd/" + std::to_string(fileno(stream));
    char target[PATH_MAX];
    const ssize_t size = readlink(link.c_str(), target, sizeof target);
    return size > 0 &&
           std::string_view(target, static_cast<std::size_t>(size)).ends_with("/uho.txt");
}

}  // namespace

extern "C" int fclose(std::FILE* stream) {
    using fclose_function = int (*)(std::FILE*);
    static const auto next_fclose = reinterpret_cast<fclose_function>(dlsym(RTLD_NEXT, "fclose"));
    // The C library declares the stream never null, and newer compilers
    // warn at a test of it: the program never closes a null stream.
    const bool failing = is_list_file(stream);
    const int closed = next_fclose(stream);
    if (failing) {
        errno = EIO;
        return EOF;
    }
    return closed;
}
