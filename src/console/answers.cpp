#include "console/answers.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "console/decimal.h"

namespace {

// The room first asked for an answer, which a usual answer fits. The rooms
// asked for after it double from there and never pass the limit, which they
// reach exactly: no step asks for nearly twice what an answer may hold.
constexpr std::size_t FIRST_ROOM = 64;
static_assert(std::has_single_bit(ANSWER_LIMIT / FIRST_ROOM) && ANSWER_LIMIT % FIRST_ROOM == 0);

void skip_whitespace(console& con) {
    while (is_whitespace(peek_byte(con))) {
        take_byte(con);
    }
}

}  // namespace

bool is_whitespace(int byte) {
    switch (byte) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '\v':
        case '\f':
            return true;
        default:
            return false;
    }
}

word_answer read_word(console& con) {
    skip_whitespace(con);
    std::string word;
    word.reserve(FIRST_ROOM);
    for (int byte = peek_byte(con); byte != END_OF_INPUT && !is_whitespace(byte);
         byte = peek_byte(con)) {
        if (word.size() == ANSWER_LIMIT) {
            return {answer_status::too_long, {}};
        }
        if (word.size() == word.capacity()) {
            word.reserve(std::min(2 * word.capacity(), ANSWER_LIMIT));
        }
        word.push_back(static_cast<char>(byte));
        take_byte(con);
    }
    if (word.empty()) {
        return {answer_status::input_ended, {}};
    }
    return {answer_status::taken, std::move(word)};
}

number_answer read_number(console& con) {
    skip_whitespace(con);
    if (peek_byte(con) == END_OF_INPUT) {
        return {answer_status::input_ended, std::nullopt};
    }
    decimal_number number;
    std::size_t taken = 0;
    if (take_sign(number, peek_byte(con))) {
        take_byte(con);
        ++taken;
    }
    for (int byte = peek_byte(con); is_digit(byte); byte = peek_byte(con)) {
        if (taken == ANSWER_LIMIT) {
            return {answer_status::too_long, std::nullopt};
        }
        add_digit(number, byte);
        take_byte(con);
        ++taken;
    }
    if (!number.has_digits) {
        return {answer_status::taken, std::nullopt};
    }
    return {answer_status::taken, int32_value(number)};
}
