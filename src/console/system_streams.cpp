/*
 * Buffers the system's own read and write calls: input refills only once its buffer is spent and
 * stops for good at the first empty read; output writes its gathered bytes in one piece on
 * overflow or sync.
 */
#include "console/system_streams.h"

std::streambuf::int_type system_input::underflow() {
    const std::size_t arrived = ended_ ? 0 : read_some_(buffer_, BUFFER_SIZE);
    if (arrived == 0) {
        ended_ = true;
        return traits_type::eof();
    }
    setg(buffer_, buffer_, buffer_ + arrived);
    return traits_type::to_int_type(buffer_[0]);
}

system_output::system_output(write_function write_all) : write_all_(write_all) {
    setp(buffer_, buffer_ + BUFFER_SIZE);
}

std::streambuf::int_type system_output::overflow(int_type byte) {
    write_buffer();  // a piece that failed is gone; room is made all the same
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int system_output::sync() {
    return write_buffer() ? 0 : -1;
}

bool system_output::write_buffer() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    // An empty buffer calls no write and counts as written, so such a sync succeeds.
    const bool written = size == 0 || write_all_(pbase(), size);
    setp(buffer_, buffer_ + BUFFER_SIZE);
    return written;
}
