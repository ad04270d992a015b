#include "console/texts.h"

#include <gtest/gtest.h>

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

}  // namespace
