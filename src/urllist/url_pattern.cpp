/*
 * Turns a URL pattern and its typed counters into URLs. fill_counter reads each counter's texts
 * into values, which same_width, in_range and ascending then test. The shown first and last URLs
 * are built from the typed texts. List lines are built from values, each padded with zeros after
 * any minus sign to its counter's width. append_pieces gives both the same order of pieces.
 * widest_list_line and list_line_count size a list before it is written.
 */
#include "urllist/url_pattern.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>

#include "console/decimal.h"

namespace {

// The most bytes that an int32 takes in decimal: a sign and ten digits.
constexpr std::size_t WIDEST_INT32 = 11;

// The bytes of every fixed piece of the pattern.
std::size_t fixed_size(const url_pattern& pattern) {
    // The 1 is the dot before the extension. part2 and part3 count even where the format leaves
    // them out, so the sum can only be too large for a reservation.
    return pattern.part1.size() + pattern.part2.size() + pattern.part3.size() + 1 +
           pattern.extension.size();
}

// Appends the pattern's pieces to `url` in the order of its format, each
// number appended where it goes by `append_number(url, 1 or 2)`.
template <typename number_appender>
void append_pieces(std::string& url, const url_pattern& pattern, number_appender append_number) {
    url += pattern.part1;
    append_number(url, 1);
    if (has_second_part(pattern.format)) {
        url += pattern.part2;
    }
    if (has_second_counter(pattern.format)) {
        append_number(url, 2);
        url += pattern.part3;
    }
    url += '.';
    url += pattern.extension;
}

// The decimal digits of the value's magnitude. The magnitude of -2147483648
// doesn't fit an int32, so it is taken as int64.
std::string_view magnitude_digits(std::int32_t value, char (&digits)[16]) {
    const std::int64_t magnitude = std::abs(std::int64_t{value});
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), magnitude).ptr;
    return {digits, static_cast<std::size_t>(end - digits)};
}

void append_counter(std::string& text, std::int32_t value, std::size_t width) {
    char buffer[16];
    const std::string_view digits = magnitude_digits(value, buffer);
    // Value -7 at width 3: the sign and one digit make 2, so one zero goes after the sign, giving
    // -07. 1234 at width 2 is not padded and stays 1234.
    const std::size_t sign_count = value < 0 ? 1u : 0u;
    const std::size_t unfilled = sign_count + digits.size();
    text.append(sign_count, '-');
    text.append(width > unfilled ? width - unfilled : 0, '0');
    text += digits;
}

std::int64_t span(const counter_range& counter) {
    return std::int64_t{*counter.end_value} - *counter.start_value;
}

}  // namespace

std::optional<std::int32_t> counter_value(std::string_view text) {
    decimal_number number;
    // A leading sign is taken only where take_sign accepts it. Reading stops at the first byte
    // that is not a digit, so later bytes are left unread.
    std::size_t at = !text.empty() && take_sign(number, text.front()) ? 1 : 0;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        add_digit(number, text[at]);
    }
    return int32_value(number);
}

void fill_counter(counter_range& counter) {
    // The width is the start text's typed length, sign and leading zeros included: 007 gives width
    // 3.
    counter.width = counter.start_text.size();
    counter.start_value = counter_value(counter.start_text);
    counter.end_value = counter_value(counter.end_text);
}

bool same_width(const counter_range& counter) {
    return counter.start_text.size() == counter.end_text.size();
}

bool in_range(const counter_range& counter) {
    return counter.start_value.has_value() && counter.end_value.has_value();
}

// Reads both values, so in_range must hold first. Equal start and end values are not ascending.
bool ascending(const counter_range& counter) {
    return *counter.start_value < *counter.end_value;
}

std::size_t counter_size(std::int32_t value, std::size_t width) {
    char buffer[16];
    const std::size_t unfilled = (value < 0 ? 1u : 0u) + magnitude_digits(value, buffer).size();
    // -5 at width 3 takes 3 bytes, and 12345 at width 3 takes 5.
    return std::max(width, unfilled);
}

std::string render_counter(std::int32_t value, std::size_t width) {
    std::string text;
    text.reserve(counter_size(value, width));
    append_counter(text, value, width);
    return text;
}

std::string compose_shown_url(const url_pattern& pattern, shown_url which) {
    const bool first = which == shown_url::first;
    // The texts as typed, not their values, so the shown URLs keep the user's spelling. Without a
    // second counter, number2 is never appended.
    const std::string_view number1 =
        first ? pattern.counter1.start_text : pattern.counter1.end_text;
    const std::string_view number2 =
        first ? pattern.counter2.start_text : pattern.counter2.end_text;
    std::string url;
    url.reserve(fixed_size(pattern) + number1.size() + number2.size());
    append_pieces(url, pattern, [&](std::string& text, int which_number) {
        text += which_number == 1 ? number1 : number2;
    });
    return url;
}

std::size_t widest_list_line(const url_pattern& pattern) {
    // Each number gets room for the widest int32 text or its width, whichever is larger, so any
    // value fits.
    const std::size_t number1 = std::max(pattern.counter1.width, WIDEST_INT32);
    const std::size_t number2 =
        has_second_counter(pattern.format) ? std::max(pattern.counter2.width, WIDEST_INT32) : 0;
    return fixed_size(pattern) + number1 + number2;
}

void append_list_line(std::string& text, const url_pattern& pattern, std::int32_t value1,
                      std::int32_t value2) {
    append_pieces(text, pattern, [&](std::string& line, int which_number) {
        if (which_number == 1) {
            append_counter(line, value1, pattern.counter1.width);
        } else {
            append_counter(line, value2, pattern.counter2.width);
        }
    });
}

std::string compose_list_line(const url_pattern& pattern, std::int32_t value1,
                              std::int32_t value2) {
    std::string line;
    line.reserve(widest_list_line(pattern));
    append_list_line(line, pattern, value1, value2);
    return line;
}

std::int64_t list_line_count(const url_pattern& pattern) {
    // Both counters advance together, so the shorter span ends the list. Starts 1 and 5 with ends
    // 10 and 8 give 1 + min(9, 3) = 4 lines. The spans are taken in int64, so -2147483648 to
    // 2147483647 gives 4294967296 lines without overflow.
    const std::int64_t span1 = span(pattern.counter1);
    return 1 +
           (has_second_counter(pattern.format) ? std::min(span1, span(pattern.counter2)) : span1);
}
