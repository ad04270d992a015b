#include "urllist/list_lines.h"

namespace {

// Composes the line of the values anew in the text's own room, and notes
// where its numbers lie: part1, then number 1, then part2, then number 2.
void compose_in_place(const url_pattern& pattern, std::int32_t value1, std::int32_t value2,
                      list_line& line) {
    line.text.clear();
    append_list_line(line.text, pattern, value1, value2);
    line.value1 = value1;
    line.value2 = value2;
    line.number1_at = pattern.part1.size();
    line.number1_size = counter_size(value1, pattern.counter1.width);
    if (has_second_counter(pattern.format)) {
        line.number2_at = line.number1_at + line.number1_size + pattern.part2.size();
        line.number2_size = counter_size(value2, pattern.counter2.width);
    }
}

// Rewrites the `size` bytes at `first`, the text of `value` at `width`, into
// the text of value + 1. False, with the bytes left in disorder, when that
// text differs in length or sign.
bool step_in_place(char* first, std::size_t size, std::int32_t value, std::size_t width) {
    char* digit = first + size - 1;
    if (value >= 0) {
        while (*digit == '9') {
            if (digit == first) {
                return false;  // 999 becomes 1000
            }
            *digit-- = '0';
        }
        ++*digit;
        return true;
    }
    if (value == -1) {
        return false;  // the minus sign goes
    }
    // Counting up below zero counts the digits behind the sign down. The
    // value is -2 or less, so a digit above 0 stops the borrow before the sign.
    while (*digit == '0') {
        *digit-- = '9';
    }
    --*digit;
    // -100 becomes -99: a text wider than its width loses a digit.
    return !(first[1] == '0' && size > width);
}

}  // namespace

list_line first_list_line(const url_pattern& pattern) {
    list_line line;
    line.text.reserve(widest_list_line(pattern));
    compose_in_place(pattern, *pattern.counter1.start_value,
                     has_second_counter(pattern.format) ? *pattern.counter2.start_value : 0, line);
    return line;
}

void advance_list_line(const url_pattern& pattern, list_line& line) {
    char* const text = line.text.data();
    bool stepped = step_in_place(text + line.number1_at, line.number1_size, line.value1,
                                 pattern.counter1.width);
    if (has_second_counter(pattern.format) && stepped) {
        stepped = step_in_place(text + line.number2_at, line.number2_size, line.value2,
                                pattern.counter2.width);
    }
    const std::int32_t value1 = line.value1 + 1;
    const std::int32_t value2 = has_second_counter(pattern.format) ? line.value2 + 1 : 0;
    if (stepped) {
        line.value1 = value1;
        line.value2 = value2;
    } else {
        compose_in_place(pattern, value1, value2, line);
    }
}
