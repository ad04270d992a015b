/*
 * Gives the length of an open stream's file, and shortens it, through the stream's descriptor with
 * fstat and ftruncate.
 */
#include "urllist/file_length.h"

#include <sys/stat.h>
#include <unistd.h>

std::optional<std::uintmax_t> file_length(std::FILE* stream) {
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(status.st_size);
}

bool cut_file(std::FILE* stream, std::uintmax_t length) {
    return ftruncate(fileno(stream), static_cast<off_t>(length)) == 0;
}
