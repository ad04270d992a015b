#include "console/texts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "console/answers.h"
#include "renban_texts.h"
#include "test_support.h"

namespace {

// Decodes with the system's own converter; an invalid byte shows in the text.
std::string readable_from(std::string_view bytes) {
    return utf8_from_cp932(bytes).value_or("<not code page 932: " + std::string(bytes) + ">");
}

// Every text against its spelling in the tests' own catalogue
// (renban_texts.h), through the system's converter: the readable text before
// the URL and after it, and whether a line break follows.
TEST(Catalogue, EveryTextIsTheJapaneseItMeans) {
    for (const spelled_text& expected : SPELLED_TEXTS) {
        const text_entry& entry = catalogue_entry(expected.id);
        EXPECT_EQ(readable_from(entry.text), expected.readable) << expected.name;
        EXPECT_EQ(readable_from(entry.after_url), expected.readable_after_url) << expected.name;
        EXPECT_EQ(entry.line_break, expected.line_break) << expected.name;
    }
}

// The same words in UTF-8: as the tests spell them, and so as the system's
// converter reads the stored bytes in the test above.
TEST(Catalogue, InUtf8IsTheSameWords) {
    for (const spelled_text& expected : SPELLED_TEXTS) {
        const text_entry& entry = catalogue_entry(expected.id, text_charset::utf8);
        EXPECT_EQ(entry.text, expected.readable) << expected.name;
        EXPECT_EQ(entry.after_url, expected.readable_after_url) << expected.name;
        EXPECT_EQ(entry.line_break, expected.line_break) << expected.name;
    }
}

// Converters of Shift_JIS map a few characters apart (the dash, the
// backslash's place, the wave dash, the double vertical line, the minus, the
// cent, pound and not signs): a text holding one would read as other words
// through a converter that maps them otherwise than code page 932 (luit, an
// editor), so none does.
TEST(Catalogue, HoldsNoCharacterThatConvertersMapApart) {
    constexpr unsigned disputed[] = {0x815C, 0x815F, 0x8160, 0x8161,
                                     0x817C, 0x8191, 0x8192, 0x81CA};
    for (const spelled_text& expected : SPELLED_TEXTS) {
        const text_entry& entry = catalogue_entry(expected.id);
        for (const std::string_view text : {entry.text, entry.after_url}) {
            for (std::size_t at = 0; at + 1 < text.size(); ++at) {
                const auto lead = static_cast<unsigned char>(text[at]);
                if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) {
                    const unsigned code = lead << 8 | static_cast<unsigned char>(text[++at]);
                    for (const unsigned avoided : disputed) {
                        EXPECT_NE(code, avoided) << expected.name;
                    }
                }
            }
        }
    }
}

// The text that refuses a long answer names the limit that the answers have.
TEST(Catalogue, NamesTheAnswerLimit) {
    EXPECT_NE(catalogue_entry(ERR_TOO_LONG).text.find(std::to_string(ANSWER_LIMIT)),
              std::string_view::npos);
}

// Every text shows the bytes that Python's codec gives for it, with the URL's
// bytes in place as they are (a "%s" among them is no format), and a line
// text ends with CR LF.
TEST(ShowText, WritesTheStoredBytesAndCrLfForLineTexts) {
    constexpr std::string_view url = "a%s\x82\xa0";
    for (const spelled_text& expected : SPELLED_TEXTS) {
        const std::string_view shown_url = expected.carries_url ? url : "";
        EXPECT_EQ(texts({{expected.id, shown_url}}), spelled_bytes(expected.id, shown_url))
            << expected.name;
    }
}

// A console in UTF-8 is shown the text in UTF-8, and the URL still as its
// bytes came, whatever they are.
TEST(ShowText, InUtf8ShowsTheUtf8TextAndTheUrlUnconverted) {
    constexpr std::string_view url = "\x82\xa0\xe3\x81\x82";
    for (const spelled_text& expected : SPELLED_TEXTS) {
        std::stringbuf in;
        std::stringbuf out;
        console con{&in, &out, nullptr, text_charset::utf8};
        const std::string_view shown_url = expected.carries_url ? url : "";
        show_text(con, expected.id, shown_url);
        EXPECT_EQ(out.str(), spelled_bytes(expected.id, shown_url, text_charset::utf8))
            << expected.name;
    }
}

}  // namespace
