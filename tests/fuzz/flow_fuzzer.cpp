// Runs the whole program in-process on arbitrary input bytes: menu, dialogue
// and list file "uho.txt" in the working folder, which should be a folder of
// its own. After every run it checks the list against what a plain model of
// the answers asks for:
// - the list file holds only whole lines, each ended by CR LF;
// - a run that writes (the answers pass every test and the confirmation is
//   1) writes exactly the lines the numbers ask for, each one as the model
//   composes it, and says it is done; where the start numbers are typed as
//   the list writes them, the first URL shown is the first line;
// - any other run (a failed test, a refusal, an answer past the limit, the
//   end of input) leaves the list empty, or creates none when the choice is
//   not a format.
// Each input runs twice, with the texts in code page 932 and in UTF-8, and
// both runs must hold. The model reads the input on its own and shares no
// code with the program; the texts it looks for on the screen are the tests'
// own (renban_texts.h), in the run's character set.
// A failed check prints what differs and aborts, which the fuzzer reports.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_flow.h"
#include "console/console.h"
#include "renban_texts.h"

namespace {

// Lists longer than this are skipped: the fuzzer is after wrong lists, not
// long ones, and long ones slow it down.
constexpr std::int64_t LIST_BYTES_LIMIT = 1 << 20;

// The longest answer the program takes; a longer one ends the dialogue, or at
// the menu chooses nothing.
constexpr std::size_t ANSWER_LIMIT = 1 << 20;

// ---- The model ----------------------------------------------------------

bool is_blank(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
}

bool is_decimal(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

struct typed_input {
    std::string_view bytes;
    std::size_t at = 0;

    void skip_blanks() {
        while (at < bytes.size() && is_blank(bytes[at])) {
            ++at;
        }
    }
};

std::optional<std::string> next_word(typed_input& in) {
    in.skip_blanks();
    const std::size_t start = in.at;
    while (in.at < in.bytes.size() && !is_blank(in.bytes[in.at])) {
        ++in.at;
    }
    if (in.at == start) {
        return std::nullopt;
    }
    return std::string(in.bytes.substr(start, in.at - start));
}

// A sign and digits at the front of `text`, from `at`; the magnitude stops
// growing once it is past every 32-bit value. None when there is no digit.
std::optional<std::int64_t> leading_number(std::string_view text, std::size_t& at) {
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t magnitude = 0;
    bool any = false;
    for (; at < text.size() && is_decimal(text[at]); ++at) {
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - '0'), 1LL << 40);
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

// A number answer longer than the limit, sign and digits, is no number.
std::optional<std::int64_t> next_number(typed_input& in) {
    in.skip_blanks();
    const std::size_t start = in.at;
    const std::optional<std::int64_t> number = leading_number(in.bytes, in.at);
    if (in.at - start > ANSWER_LIMIT) {
        return std::nullopt;
    }
    return number;
}

bool fits_int32(std::int64_t value) {
    return value >= -(1LL << 31) && value < (1LL << 31);
}

struct model_counter {
    std::string start_text;
    std::string end_text;
    std::int64_t start = 0;
    std::int64_t end = 0;

    bool passes() const {
        return start_text.size() == end_text.size() && fits_int32(start) && fits_int32(end) &&
               start < end;
    }
};

std::int64_t text_value(const std::string& text) {
    std::size_t at = 0;
    return leading_number(text, at).value_or(0);
}

std::string zero_filled(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const std::size_t used = digits.size() + (value < 0 ? 1 : 0);
    if (used < width) {
        digits.insert(0, width - used, '0');
    }
    return value < 0 ? "-" + digits : digits;
}

enum class outcome { no_file, empty_list, list };

struct model {
    outcome expected = outcome::no_file;
    // What the chosen format holds beyond part1 and number 1.
    bool second_part = false;
    bool second_counter = false;
    std::string part1, part2, part3, extension;
    model_counter counter1, counter2;
    std::int64_t line_count = 0;

    std::string line(std::int64_t k) const {
        std::string text = part1 + zero_filled(counter1.start + k, counter1.start_text.size());
        if (second_part) {
            text += part2;
        }
        if (second_counter) {
            text += zero_filled(counter2.start + k, counter2.start_text.size()) + part3;
        }
        return text + "." + extension;
    }
};

model expect(std::string_view bytes) {
    typed_input in{bytes};
    model m;
    const std::optional<std::int64_t> choice = next_number(in);
    if (!choice || *choice < 1 || *choice > 3) {
        return m;
    }
    // The menu's second and third formats add part2; the third adds number 2
    // and part3 behind it.
    m.second_part = *choice >= 2;
    m.second_counter = *choice == 3;
    m.expected = outcome::empty_list;
    std::vector<std::string*> answers = {&m.part1, &m.counter1.start_text, &m.counter1.end_text};
    if (m.second_part) {
        answers.push_back(&m.part2);
    }
    if (m.second_counter) {
        answers.insert(answers.end(), {&m.counter2.start_text, &m.counter2.end_text, &m.part3});
    }
    answers.push_back(&m.extension);
    for (std::string* answer : answers) {
        std::optional<std::string> word = next_word(in);
        if (!word || word->size() > ANSWER_LIMIT) {
            return m;
        }
        *answer = *word;
    }
    for (model_counter* counter : {&m.counter1, &m.counter2}) {
        counter->start = text_value(counter->start_text);
        counter->end = text_value(counter->end_text);
    }
    if (!m.counter1.passes() || (m.second_counter && !m.counter2.passes())) {
        return m;
    }
    if (next_number(in) != 1) {
        return m;
    }
    m.expected = outcome::list;
    m.line_count = m.counter1.end - m.counter1.start + 1;
    if (m.second_counter) {
        m.line_count = std::min(m.line_count, m.counter2.end - m.counter2.start + 1);
    }
    return m;
}

// ---- The checks ---------------------------------------------------------

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "flow_fuzzer: %s\n", what.c_str());
    std::abort();
}

void check(bool holds, const std::string& what) {
    if (!holds) {
        fail(what);
    }
}

std::vector<std::string> whole_lines(const std::string& list) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = list.find("\r\n", start);
        check(end != std::string::npos, "the list ends inside a line");
        const std::string line = list.substr(start, end - start);
        check(line.find_first_of("\r\n") == std::string::npos, "a stray CR or LF in the list");
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

std::optional<std::string> file_bytes(const char* name) {
    if (!std::filesystem::is_regular_file(name)) {
        return std::nullopt;
    }
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string shown_by(std::string_view typed, text_charset charset) {
    std::stringbuf input{std::string(typed)};
    std::stringbuf output;
    console con{&input, &output, nullptr, charset};
    check(run_on_console(con) == 1, "the exit status is not 1");
    return output.str();
}

// One run in one character set of the texts, checked against the model; the
// list is the same bytes in either.
void check_run(std::string_view typed, const model& m, text_charset charset) {
    std::filesystem::remove("uho.txt");
    const std::string screen = shown_by(typed, charset);
    const std::optional<std::string> list = file_bytes("uho.txt");

    if (m.expected == outcome::no_file) {
        check(!list, "a list file was created without a format chosen");
        return;
    }
    check(list.has_value(), "no list file after a format was chosen");
    const std::vector<std::string> lines = whole_lines(*list);
    // What the screen shows last when the list has been written.
    const std::string done_shown = spelled_bytes(TEXT_DONE, {}, charset);
    const bool done =
        screen.size() >= done_shown.size() &&
        screen.compare(screen.size() - done_shown.size(), done_shown.size(), done_shown) == 0;
    if (m.expected == outcome::empty_list) {
        check(list->empty(), "a list was written without a confirmed run");
        check(!done, "the done text after no list");
        return;
    }
    check(static_cast<std::int64_t>(lines.size()) == m.line_count,
          "the list has " + std::to_string(lines.size()) + " lines, not " +
              std::to_string(m.line_count));
    for (std::int64_t k = 0; k < m.line_count; ++k) {
        const std::string& line = lines[static_cast<std::size_t>(k)];
        check(line == m.line(k),
              "line " + std::to_string(k) + " is " + line + ", not " + m.line(k));
    }
    // Where the typed start numbers are written as the list writes them, the
    // first URL shown is the first line.
    const bool typed_as_written =
        m.counter1.start_text == zero_filled(m.counter1.start, m.counter1.start_text.size()) &&
        (!m.second_counter ||
         m.counter2.start_text == zero_filled(m.counter2.start, m.counter2.start_text.size()));
    if (typed_as_written) {
        check(
            screen.find(spelled_bytes(TEXT_FIRST_URL, lines.front(), charset)) != std::string::npos,
            "the first URL shown is not the first line");
    }
    check(done, "no done text after the list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const model m = expect(typed);
    if (m.expected == outcome::list &&
        m.line_count * static_cast<std::int64_t>(size + 24) > LIST_BYTES_LIMIT) {
        return -1;
    }
    // The texts' character set changes the screen only: each input runs in
    // both.
    for (const text_charset charset : {text_charset::cp932, text_charset::utf8}) {
        check_run(typed, m, charset);
    }
    return 0;
}
