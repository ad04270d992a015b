/*
 * Builds the test fixtures on POSIX services. glibc's iconv converts code page 932 to UTF-8, and a
 * symbolic link to /dev/full gives a list file whose every write fails. The soft RLIMIT_FSIZE caps
 * how far this process can grow a file.
 */
#include "platform_fixtures.h"

#include <iconv.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

std::optional<std::string> utf8_from_cp932(std::string_view bytes) {
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string in(bytes);
    // Three output bytes per input byte suffice, since a character of one or two bytes in code
    // page 932 becomes at most three bytes of UTF-8.
    std::string out(bytes.size() * 3, '\0');
    char* in_at = in.data();
    char* out_at = out.data();
    std::size_t in_left = in.size();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    // iconv gives -1 on an invalid or cut-off sequence; the converter has already been closed
    // either way.
    if (result == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(out.size() - out_left);
    return out;
}

bool list_file_on_full_device() {
    const std::filesystem::path full_device = "/dev/full";
    if (!std::filesystem::exists(full_device)) {
        return false;
    }
    // create_symlink throws if "uho.txt" already exists, so this must be called in a fresh folder.
    std::filesystem::create_symlink(full_device, "uho.txt");
    return true;
}

file_size_limit::file_size_limit(std::uintmax_t bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return;
    }
    // Only the soft limit changes; if `bytes` exceeds the hard limit, setrlimit fails and active_
    // stays false.
    previous_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    // Beyond the limit the write fails, rather than the process ending by the
    // signal.
    std::signal(SIGXFSZ, SIG_IGN);
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

file_size_limit::~file_size_limit() {
    rlimit limit{};
    if (active_ && getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = previous_;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // SIGXFSZ returns to its default even when no limit was set.
    std::signal(SIGXFSZ, SIG_DFL);
}
