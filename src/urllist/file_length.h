// The length of an open file, and cutting it back, through the file itself
// rather than its name: the stream is the file that was written, whatever
// the name may meanwhile stand for. One source per system does the work.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

// The file's length in bytes. None where the system can't tell.
std::optional<std::uintmax_t> file_length(std::FILE* stream);

// Shortens the file to `length` bytes. False where the system refuses.
bool cut_file(std::FILE* stream, std::uintmax_t length);
