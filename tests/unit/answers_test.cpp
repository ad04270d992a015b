#include "console/answers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Reads words until the input ends.
std::vector<std::string> all_words(std::string_view typed) {
    memory_console console(typed);
    std::vector<std::string> words;
    for (word_answer answer = read_word(console.con); answer.status == answer_status::taken;
         answer = read_word(console.con)) {
        words.push_back(answer.word);
    }
    return words;
}

TEST(ReadWord, TakesWordsBetweenTheSixWhitespaceBytes) {
    const struct {
        std::string_view typed;
        std::vector<std::string> words;
    } cases[] = {
        {"img\n", {"img"}},
        {"img 001\n", {"img", "001"}},         // typed ahead on one line
        {"\n\n  \t\r\n\v\fimg\r\n", {"img"}},  // empty lines are skipped
        {"a\tb\vc\fd\re", {"a", "b", "c", "d", "e"}},
        {"last", {"last"}},  // no line feed before the end
        {"", {}},
        {" \n\t", {}},
        // Bytes from 0x80 up are never whitespace, 0x85 and 0xA0 included,
        // so double-byte characters pass whole.
        {"\x82\xa0\x85\xa0 \x98\x41\x94\xd4", {"\x82\xa0\x85\xa0", "\x98\x41\x94\xd4"}},
        {std::string_view("a\0b c", 5), {std::string("a\0b", 3), "c"}},
        {"a%d%s%n x", {"a%d%s%n", "x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(all_words(c.typed), c.words) << c.typed;
    }
}

// Long answers are taken whole, whatever their kind, and wherever their
// length falls against the steps in which an answer's room grows.
TEST(ReadWord, KeepsLongAnswersWhole) {
    std::vector<std::string> answers = {std::string(300, 'p'), "1234567890123456789", "jpeg2000x"};
    for (const std::size_t length : {63, 64, 65, 128, 129, 70000}) {
        answers.emplace_back(length, 'q');
    }
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer.size());
        EXPECT_EQ(all_words(answer + " 0001\n"), (std::vector<std::string>{answer, "0001"}));
    }
}

// Up to the limit an answer is taken whole; one byte more and it is refused,
// and reading stops there: the refused byte and all behind it stay unread.
TEST(ReadWord, RefusesAnAnswerLongerThanTheLimit) {
    const std::string at_limit(ANSWER_LIMIT, 'a');
    EXPECT_EQ(all_words(at_limit + " b"), (std::vector<std::string>{at_limit, "b"}));
    EXPECT_EQ(all_words(at_limit), (std::vector<std::string>{at_limit}));

    memory_console console(" " + at_limit + "xy z");
    const word_answer answer = read_word(console.con);
    EXPECT_EQ(answer.status, answer_status::too_long);
    EXPECT_TRUE(answer.word.empty());
    EXPECT_EQ(console.input.sgetc(), 'x');
}

TEST(ReadNumber, ReadsASignedDecimalInt32) {
    const struct {
        std::string_view typed;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"1\n", 1},
        {"  \n\n 3", 3},
        {"01", 1},
        {"+2", 2},
        {"-1", -1},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"000000000000000000002", 2},
        // No digits, or beyond 32 bits: nothing that could pass for 1 to 3.
        {"", std::nullopt},
        {"x", std::nullopt},
        {"-", std::nullopt},
        {"- 1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"4294967297", std::nullopt},
        {"4294967296", std::nullopt},
        {"100000000000000000000000000001", std::nullopt},
    };
    for (const auto& c : cases) {
        memory_console console(c.typed);
        EXPECT_EQ(read_number(console.con).value, c.value) << c.typed;
    }
}

// A number's sign and digits count against the limit as a word's bytes do:
// up to it the number is read whole, past it reading stops.
TEST(ReadNumber, RefusesANumberLongerThanTheLimit) {
    const struct {
        std::string typed;
        answer_status status;
        std::optional<std::int32_t> value;
        int left;  // the byte that stays unread
    } cases[] = {
        {std::string(ANSWER_LIMIT - 1, '0') + "1 x", answer_status::taken, 1, ' '},
        {"-" + std::string(ANSWER_LIMIT - 2, '0') + "3", answer_status::taken, -3, END_OF_INPUT},
        {"\n\n " + std::string(ANSWER_LIMIT, '0') + "1", answer_status::too_long, std::nullopt,
         '1'},
        {"+" + std::string(ANSWER_LIMIT, '7'), answer_status::too_long, std::nullopt, '7'},
        {"", answer_status::input_ended, std::nullopt, END_OF_INPUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.size());
        memory_console console(c.typed);
        const number_answer answer = read_number(console.con);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.value, c.value);
        EXPECT_EQ(console.input.sgetc(), c.left);
    }
}

TEST(ReadNumber, LeavesTheByteAfterTheDigitsForTheNextAnswer) {
    const struct {
        std::string_view typed;
        std::string next_word;
    } cases[] = {
        {"1x\n", "x"},  {"1 img\n", "img"},
        {"12.5", ".5"}, {"4294967297abc", "abc"},  // every digit is taken, however many
        {"x", "x"},
    };
    for (const auto& c : cases) {
        memory_console console(c.typed);
        read_number(console.con);
        EXPECT_EQ(read_word(console.con).word, c.next_word) << c.typed;
    }
}

// An output that counts how often it is flushed.
class watched_output : public std::stringbuf {
public:
    int flushes = 0;

protected:
    int sync() override {
        ++flushes;
        return 0;
    }
};

TEST(Console, FlushesOnlyWhenTheAnswerHasYetToArrive) {
    std::stringbuf typed_ahead("img 001");
    watched_output output;
    console con{&typed_ahead, &output};

    show_bytes(con, "prompt");
    EXPECT_EQ(read_word(con).word, "img");
    EXPECT_EQ(output.flushes, 0) << "the answer was there: no wait, no flush";

    // The second word runs into the end of the typed bytes: the program would
    // wait for more there, so the prompt must be out by then.
    EXPECT_EQ(read_word(con).word, "001");
    EXPECT_GE(output.flushes, 1);
}

}  // namespace
