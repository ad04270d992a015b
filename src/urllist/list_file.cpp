#include "urllist/list_file.h"

#include <algorithm>
#include <cstring>

#include "urllist/file_length.h"
#include "urllist/held_stops.h"

namespace {

constexpr const char* LIST_FILE_NAME = "uho.txt";
constexpr std::string_view LINE_END = "\r\n";

// After a failed write, the file holds what it held before plus some first
// bytes of `attempted`; whatever follows the last line end among them is cut
// off. The file's own length tells how much arrived: the count the C library
// reports is not to be relied on for a write that failed.
void cut_to_whole_lines(const list_file& file, std::string_view attempted) {
    std::FILE* const stream = file.stream.get();
    const std::optional<std::uintmax_t> length = file_length(stream);
    if (!length) {
        // How much arrived is unknown: back to the last line known whole.
        cut_file(stream, file.whole_lines_size);
        return;
    }
    if (*length <= file.whole_lines_size) {
        return;  // not a plain file (a device), or nothing to cut
    }
    const std::uintmax_t arrived =
        std::min<std::uintmax_t>(*length > file.size ? *length - file.size : 0, attempted.size());
    const std::size_t last_end = attempted.substr(0, arrived).rfind('\n');
    cut_file(stream,
             last_end == std::string_view::npos ? file.whole_lines_size : file.size + last_end + 1);
}

// Hands the bytes to the system, and keeps count of what arrived and where
// its last whole line ends. Called with the stops held, so that the
// cut after a failed write is made before any of them acts.
bool hand_over(list_file& file, std::string_view bytes) {
    if (!write_held(file.stream.get(), bytes)) {
        file.failed = true;
        cut_to_whole_lines(file, bytes);
        return false;
    }
    file.size += bytes.size();
    // A block, and the line end of a line written on its own, end a line.
    if (!bytes.empty() && bytes.back() == '\n') {
        file.whole_lines_size = file.size;
    }
    return true;
}

bool write_block(list_file& file) {
    hold_stops();
    const bool written = hand_over(file, {file.block.data(), file.used});
    release_stops();
    file.used = 0;
    return written;
}

void append(list_file& file, std::string_view bytes) {
    std::memcpy(file.block.data() + file.used, bytes.data(), bytes.size());
    file.used += bytes.size();
}

}  // namespace

std::optional<list_file> open_list_file() {
    // Binary, so that the line ends are written as the two bytes given.
    std::FILE* const stream = std::fopen(LIST_FILE_NAME, "wb");
    if (stream == nullptr) {
        return std::nullopt;
    }
    list_file file;
    file.stream.reset(stream);
    // The block is the buffer; a second one in the C library would only add
    // a copy of every byte. (Should it stay, each write is flushed.)
    std::setvbuf(stream, nullptr, _IONBF, 0);
    file.block.resize(LIST_BLOCK_SIZE);
    return file;
}

bool write_list_line(list_file& file, std::string_view line) {
    if (!file.stream) {
        file.failed = true;  // a line written after the close is a line lost
    }
    if (file.failed) {
        return false;
    }
    const std::size_t size = line.size() + LINE_END.size();
    if (size > file.block.size() - file.used && !write_block(file)) {
        return false;
    }
    if (size > file.block.size()) {
        // A line longer than a block goes out on its own, its line end with
        // it, and to a plain file before any stop acts.
        hold_stops();
        const bool written = hand_over(file, line) && hand_over(file, LINE_END);
        release_stops();
        return written;
    }
    append(file, line);
    append(file, LINE_END);
    return true;
}

bool close_list_file(list_file& file) {
    if (!file.stream) {
        return !file.failed;
    }
    if (!file.failed) {
        write_block(file);
    }
    if (std::fclose(file.stream.release()) != 0) {
        file.failed = true;
    }
    return !file.failed;
}
