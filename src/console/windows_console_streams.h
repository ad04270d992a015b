// Adapters of the standard streams where the console converts each read and
// each write between its code page and what it shows, as the Windows console
// does, and the platform layer binds them there: Ctrl+Z ends the input, and
// text goes out in writes of whole characters. Plain streambufs, the same on
// every system, so that their tests run everywhere.
#pragma once

#include <cstddef>
#include <streambuf>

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
