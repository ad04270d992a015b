#include "console/locale_charset.h"

#include <gtest/gtest.h>

namespace {

constexpr text_charset UTF8 = text_charset::utf8;
constexpr text_charset CP932 = text_charset::cp932;

// The variables as a user's shell sets them, each null where not set, and the
// character set that the texts take.
TEST(LocaleCharset, TheFirstVariableSetDecides) {
    const struct {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        text_charset charset;
    } cases[] = {
        {nullptr, nullptr, nullptr, CP932},
        {nullptr, nullptr, "C", CP932},
        {nullptr, nullptr, "POSIX", CP932},
        {nullptr, nullptr, "C.UTF-8", UTF8},
        // Whether or not the machine has generated it.
        {nullptr, nullptr, "ja_JP.UTF-8", UTF8},
        {nullptr, nullptr, "en_US.utf8", UTF8},
        {nullptr, nullptr, "ja_JP.UTF-8@cjkwide", UTF8},
        {nullptr, "UTF-8", nullptr, UTF8},
        {nullptr, nullptr, "ja_JP.SJIS", CP932},
        {nullptr, nullptr, "ja_JP.eucJP", CP932},
        // The C library takes a language with no codeset for EUC-JP.
        {nullptr, nullptr, "ja_JP", CP932},
        {nullptr, nullptr, "ja_JP.UTF-16", CP932},
        {nullptr, nullptr, "utf8.SJIS", CP932},
        {"C", nullptr, "ja_JP.UTF-8", CP932},
        {"C.UTF-8", "C", "C", UTF8},
        {"", nullptr, "ja_JP.UTF-8", UTF8},
        {"", "", "", CP932},
        {nullptr, "ja_JP.UTF-8", "C", UTF8},
        {nullptr, "C", "ja_JP.UTF-8", CP932},
        {nullptr, "", "ja_JP.UTF-8", UTF8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
                                        << " LC_CTYPE=" << (c.lc_ctype ? c.lc_ctype : "(unset)")
                                        << " LANG=" << (c.lang ? c.lang : "(unset)"));
        EXPECT_EQ(charset_of_locale_variables(c.lc_all, c.lc_ctype, c.lang), c.charset);
    }
}

TEST(LocaleCharset, AnySpellingOfUtf8) {
    for (const char* name : {"UTF-8", "utf-8", "UTF8", "utf8", "Utf_8", "x.UTF-8", "x.u-t-f-8@y"}) {
        EXPECT_EQ(charset_of_locale(name), UTF8) << name;
    }
    for (const char* name : {"UTF-8x", "UTF-80", "UTF", "x@UTF-8", "x.", "."}) {
        EXPECT_EQ(charset_of_locale(name), CP932) << name;
    }
}

}  // namespace
