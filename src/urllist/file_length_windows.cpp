/*
 * Gives the length of an open stream's file, and shortens it, through its descriptor with the C
 * runtime's 64-bit calls.
 */
#include "urllist/file_length.h"

#include <io.h>

std::optional<std::uintmax_t> file_length(std::FILE* stream) {
    const __int64 length = _filelengthi64(_fileno(stream));
    if (length < 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(length);
}

bool cut_file(std::FILE* stream, std::uintmax_t length) {
    return _chsize_s(_fileno(stream), static_cast<__int64>(length)) == 0;
}
