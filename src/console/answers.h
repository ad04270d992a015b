// Reading the user's answers from the console input. Both reads take from the
// one input stream and leave the byte that ends an answer unread, so several
// answers may be typed ahead on one line and later questions take them
// without waiting. Whitespace is exactly blank, tab, line feed, carriage
// return, vertical tab and form feed; bytes 0x80 to 0xFF never are, so
// multi-byte characters, Shift_JIS's and UTF-8's alike, pass whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"

// The longest answer taken: 1 MiB, for a word as for a number's sign and
// digits. However long the input, no answer takes more than this, so an
// answer that never ends can't use up the memory of the machine or keep the
// program reading.
constexpr std::size_t ANSWER_LIMIT = std::size_t{1} << 20;

bool is_whitespace(int byte);

enum class answer_status {
    taken,
    too_long,     // longer than ANSWER_LIMIT; its byte past the limit stays unread
    input_ended,  // before the answer began
};

struct word_answer {
    answer_status status;
    std::string word;  // the answer, when taken
};

// Skips whitespace across any number of lines, then takes every byte up to the
// next whitespace byte or the end of input. So an answer is never empty.
word_answer read_word(console& con);

struct number_answer {
    answer_status status;
    // When taken: none where no digit followed, or where the value lies
    // outside the signed 32-bit range, so that such an answer never selects
    // anything.
    std::optional<std::int32_t> value;
};

// Skips whitespace, then takes an optional "+" or "-" and the digits behind
// it; the byte behind them stays unread. An answer that is no number at all
// (a letter, say) is taken, without a value.
number_answer read_number(console& con);
