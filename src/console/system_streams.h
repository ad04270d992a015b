// Standard input and output as plain byte streams over calls of the system's
// own, which the platform layer hands in. Nothing the system does makes them
// throw: a read that fails is the end of the input, as it is for the user,
// and a write that fails is dropped, as the screen can't be told of it.
#pragma once

#include <cstddef>
#include <streambuf>

// Reads up to `room` bytes into `bytes` and gives how many arrived; 0 at the
// end of the input, and wherever the input can't be read any further.
using read_function = std::size_t (*)(char* bytes, std::size_t room);

// Writes all `size` bytes; false where they could not all be written.
using write_function = bool (*)(const char* bytes, std::size_t size);

// Input read a buffer at a time. A buffer that has run empty counts as
// nothing at hand (in_avail() is 0), so the program shows its question before
// the read that waits for the answer. The first read that gives nothing ends
// the input for good: at a terminal one Ctrl+D is the end, not a pause.
class system_input : public std::streambuf {
public:
    static constexpr std::size_t BUFFER_SIZE = 8192;

    explicit system_input(read_function read_some) : read_some_(read_some) {}

protected:
    int_type underflow() override;

private:
    read_function read_some_;
    bool ended_ = false;
    char buffer_[BUFFER_SIZE];
};

// Output gathered until the buffer fills or the program flushes, then written
// in one piece. A piece that fails is dropped and the next one goes out as if
// it had not.
class system_output : public std::streambuf {
public:
    static constexpr std::size_t BUFFER_SIZE = 8192;

    explicit system_output(write_function write_all);

protected:
    int_type overflow(int_type byte) override;
    int sync() override;

private:
    // Writes what the buffer holds and empties it; false where that failed.
    bool write_buffer();

    write_function write_all_;
    char buffer_[BUFFER_SIZE];
};
