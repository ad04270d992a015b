// The model of a URL with serial numbers: the user's answers for one of the
// three formats, and the two ways of writing it out. The URLs shown for
// confirmation carry the numbers exactly as typed; the lines of the list carry
// each value zero-filled to the width of the typed start number. Every field
// holds bytes as typed, never converted or interpreted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One serial number.
struct counter_range {
    std::string start_text;
    std::string end_text;
    // None when the text's number lies outside the signed 32-bit range.
    std::optional<std::int32_t> start_value;
    std::optional<std::int32_t> end_value;
    // The byte length of start_text: every number of the list is this wide.
    std::size_t width = 0;
};

// The three formats, in the order of the menu, which numbers them 1 to 3:
//   single_counter:           part1, number 1, dot, extension;
//   single_counter_and_part:  part1, number 1, part2, dot, extension;
//   two_counters:             part1, number 1, part2, number 2, part3, dot,
//                             extension.
enum class url_format { single_counter = 1, single_counter_and_part = 2, two_counters = 3 };

// Whether part2 follows number 1.
constexpr bool has_second_part(url_format format) {
    return format != url_format::single_counter;
}

// Whether number 2 and part3 follow part2: the two numbers advance together.
constexpr bool has_second_counter(url_format format) {
    return format == url_format::two_counters;
}

// Fields that the format doesn't use stay empty.
struct url_pattern {
    url_format format = url_format::single_counter;
    std::string part1;
    counter_range counter1;
    std::string part2;
    counter_range counter2;
    std::string part3;
    std::string extension;
};

enum class shown_url { first, last };

// The value of an optional "+" or "-" and the digits behind it at the front of
// `text`; whatever follows is ignored and a text with no digit there gives 0.
// None when the value lies outside the signed 32-bit range.
std::optional<std::int32_t> counter_value(std::string_view text);

// Fills the width and the two values from the typed texts.
void fill_counter(counter_range& counter);

// The tests a counter must pass before its list is written.
bool same_width(const counter_range& counter);
bool in_range(const counter_range& counter);
bool ascending(const counter_range& counter);  // start below end; needs in_range

// The value in decimal, zeros put in front of the digits (behind a minus sign)
// up to `width` bytes; a longer value is written whole.
std::string render_counter(std::int32_t value, std::size_t width);

// The byte length of render_counter(value, width).
std::size_t counter_size(std::int32_t value, std::size_t width);

// The first URL carries the start texts, the last one the end texts.
std::string compose_shown_url(const url_pattern& pattern, shown_url which);

// One line of the list, without its line end; value2 counts only where the
// format has a second counter.
std::string compose_list_line(const url_pattern& pattern, std::int32_t value1,
                              std::int32_t value2 = 0);

// Appends compose_list_line(pattern, value1, value2) to `text`. Where `text`
// has room for widest_list_line(pattern) more bytes, nothing is allocated.
void append_list_line(std::string& text, const url_pattern& pattern, std::int32_t value1,
                      std::int32_t value2);

// The most bytes that a line of the pattern's list can take, whatever its
// values.
std::size_t widest_list_line(const url_pattern& pattern);

// How many lines the list has: one per value of counter 1. With a second
// counter the two numbers advance together and the list stops with the
// shorter range, so that neither number ever passes its end value. Needs the
// format's counters in range and ascending.
std::int64_t list_line_count(const url_pattern& pattern);
