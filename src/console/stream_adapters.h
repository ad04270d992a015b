// Adapters of the standard streams, plain streambufs, the same on every
// system, so that their tests run everywhere. Two serve where the console
// converts each read and each write between its code page and what it shows,
// as the Windows console does, and the platform layer binds them there:
// Ctrl+Z ends the input, and text goes out in writes of whole characters.
// The third reads every input past the byte order mark that an editor may
// have put at its start.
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

// The bytes of `source` up to the first Ctrl+Z (0x1A), which reads as the end
// of input; nothing behind it is taken from the source.
class ctrl_z_ends_input : public std::streambuf {
public:
    explicit ctrl_z_ends_input(std::streambuf* source) : source_(source) {}

protected:
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize showmanyc() override;

private:
    std::streambuf* source_;
};

// Passes bytes on to `destination`, one sputn for each piece, and ends every
// piece on a whole character of code page 932. A console converts each write
// on its own, so a double-byte character split between two writes would show
// as two wrong ones. Pieces end where the buffer fills (a lead byte at its end
// waits for the next piece) and where the output is flushed.
class whole_characters_out : public std::streambuf {
public:
    static constexpr std::size_t BUFFER_SIZE = 512;

    explicit whole_characters_out(std::streambuf* destination);

protected:
    int_type overflow(int_type byte) override;
    int sync() override;

private:
    // Passes on the first `count` bytes of the buffer and keeps the rest.
    void pass_on(std::ptrdiff_t count);

    std::streambuf* destination_;
    char buffer_[BUFFER_SIZE];
};
