#include "console/cp932_to_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform_fixtures.h"

namespace {

std::string two_bytes(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string converted(std::string_view cp932_text) {
    std::string utf8(utf8_size_of_cp932(cp932_text), '\0');
    put_utf8_of_cp932(cp932_text, utf8.data());
    return utf8;
}

// Every character converted here as the system's converter converts it: the
// rows of the table, and every kana, which are converted by their place in
// their run, so that a text with new kana needs no new row.
TEST(Cp932ToUtf8, ConvertsAsTheSystemsConverter) {
    std::string every_character = "ASCII 0-9 ~";
    for (const cp932_character& row : CP932_CHARACTERS) {
        every_character += two_bytes(row.code);
    }
    for (unsigned code = 0x829F; code <= 0x82F1; ++code) {
        every_character += two_bytes(code);
    }
    for (unsigned code = 0x8340; code <= 0x8396; ++code) {
        if (code != 0x837F) {
            every_character += two_bytes(code);
        }
    }
    EXPECT_EQ(converted(every_character), utf8_from_cp932(every_character).value_or("<none>"));
}

// The rows stay in the order of their codes, each code once, as the comment
// above them asks of a new one.
TEST(Cp932ToUtf8, TableRowsAreInTheOrderOfTheirCodes) {
    for (std::size_t i = 1; i < std::size(CP932_CHARACTERS); ++i) {
        EXPECT_LT(CP932_CHARACTERS[i - 1].code, CP932_CHARACTERS[i].code) << i;
    }
}

// A character not known here, or a lead byte with nothing behind it, gives
// no size, which stops the catalogue from compiling.
TEST(Cp932ToUtf8, AnUnknownCharacterHasNoSize) {
    for (const std::string_view text :
         {"\x81\x5f", "\x81\x60", "a\x98\x42", "\xb1", "\x82", "\x83\x7f", "\x82\x9e"}) {
        EXPECT_EQ(utf8_size_of_cp932(text), NOT_CONVERTIBLE) << testing::PrintToString(text);
    }
}

}  // namespace
