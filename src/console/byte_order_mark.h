// The input as the program reads it, past the byte order mark that an editor
// may have put at its start; a plain streambuf, the same on every system.
#pragma once

#include <cstddef>
#include <streambuf>

// The bytes of `source`, less a UTF-8 byte order mark (EF BB BF) at its very
// start: an answers file saved "with BOM" reads as the same file without.
// Anywhere else the three bytes are bytes like any other, and so is a start
// that only begins like the mark. Until the start has been looked at,
// nothing counts as at hand, so that a question is shown before the read
// that may wait.
class byte_order_mark_skipped : public std::streambuf {
public:
    explicit byte_order_mark_skipped(std::streambuf* source) : source_(source) {}

protected:
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize showmanyc() override;

private:
    // Takes a whole mark from the source, or keeps the bytes that began like
    // one, to be read before the source's next.
    void look_at_start();

    std::streambuf* source_;
    bool started_ = false;
    char held_[3] = {};
};
