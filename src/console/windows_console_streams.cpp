#include "console/windows_console_streams.h"

#include <cstring>

namespace {

constexpr int CTRL_Z = 0x1a;

// Code page 932 gives a double-byte character a lead byte from these ranges;
// every other byte is a character of its own.
bool is_lead_byte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return (0x81 <= b && b <= 0x9f) || (0xe0 <= b && b <= 0xfc);
}

// How many of the first `size` bytes form whole characters.
std::ptrdiff_t whole_characters(const char* bytes, std::ptrdiff_t size) {
    std::ptrdiff_t at = 0;
    while (at < size) {
        const std::ptrdiff_t width = is_lead_byte(bytes[at]) ? 2 : 1;
        if (at + width > size) {
            break;
        }
        at += width;
    }
    return at;
}

}  // namespace

std::streambuf::int_type ctrl_z_ends_input::underflow() {
    const int_type byte = source_->sgetc();
    return byte == CTRL_Z ? traits_type::eof() : byte;
}

std::streambuf::int_type ctrl_z_ends_input::uflow() {
    const int_type byte = underflow();
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        source_->sbumpc();
    }
    return byte;
}

std::streamsize ctrl_z_ends_input::showmanyc() {
    // A Ctrl+Z waiting counts as the known end of input.
    const std::streamsize available = source_->in_avail();
    return available > 0 && source_->sgetc() == CTRL_Z ? -1 : available;
}

whole_characters_out::whole_characters_out(std::streambuf* destination)
    : destination_(destination) {
    setp(buffer_, buffer_ + BUFFER_SIZE);
}

std::streambuf::int_type whole_characters_out::overflow(int_type byte) {
    pass_on(whole_characters(pbase(), pptr() - pbase()));
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int whole_characters_out::sync() {
    // The program flushes behind whole texts only: everything goes.
    pass_on(pptr() - pbase());
    return destination_->pubsync();
}

void whole_characters_out::pass_on(std::ptrdiff_t count) {
    const std::ptrdiff_t kept = pptr() - pbase() - count;
    if (count > 0) {
        // A failed write is dropped, as every screen write is.
        destination_->sputn(pbase(), count);
    }
    std::memmove(buffer_, pbase() + count, static_cast<std::size_t>(kept));
    setp(buffer_, buffer_ + BUFFER_SIZE);
    pbump(static_cast<int>(kept));
}
