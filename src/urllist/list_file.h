// The list file "uho.txt" in the working directory: list lines only, each
// ended by CR LF, written as bytes. The program flow opens it; a dialogue
// writes its lines and, once the last is written, closes it and learns
// whether the list is complete. Whoever ends the run, the file is closed
// exactly once.
//
// Lines are gathered into blocks of LIST_BLOCK_SIZE bytes and each block is
// handed to the system in one write, so that a list of billions of short lines
// costs a few thousand system calls, and the same memory whatever its length.
// A block ends with a whole line, and a user who stops the run while one is
// handed over stops it once the block has arrived (held_stops.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

constexpr std::size_t LIST_BLOCK_SIZE = std::size_t{1} << 18;

struct stream_closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

// Moved, never copied: one file, one owner. A list_file that goes away still
// open (a run cut short) closes its stream unchecked.
struct list_file {
    std::unique_ptr<std::FILE, stream_closer> stream;  // null once closed
    // Lines not yet handed to the system fill block[0, used).
    std::vector<char> block;
    std::size_t used = 0;
    // Bytes handed to the system so far, and how many of them make whole
    // lines: where the last line end among them is.
    std::uintmax_t size = 0;
    std::uintmax_t whole_lines_size = 0;
    // Set by the first write or close that fails. No line is written after
    // it: a list that has lost lines is cut short there and reported, never
    // passed off as whole.
    bool failed = false;
};

// Creates the file, or empties one left by an earlier run. None when neither
// is possible (a folder of that name, no permission).
std::optional<list_file> open_list_file();

// Appends the line and CR LF. False once any write has failed, and after the
// close, which makes the list incomplete; as lines go to the system a block
// at a time, a failure shows at the line that fills one.
// A write that fails part-way (a full disk, a file size limit) may have left
// part of a line at the end of the file; that part is cut off again, so the
// file always ends with a whole line and a downloader never meets half a URL.
bool write_list_line(list_file& file, std::string_view line);

// Hands the lines not yet written to the system and closes the file. True
// when every line arrived and the close succeeded: only then is the list
// complete, as a file system may report a lost write at the close alone.
// Closing a closed file changes nothing and gives the same answer.
bool close_list_file(list_file& file);
