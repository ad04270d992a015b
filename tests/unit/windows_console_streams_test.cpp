#include "console/windows_console_streams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/program_flow.h"
#include "test_support.h"

namespace {

using CtrlZ = in_fresh_folder;

// Typed at a Windows console, Ctrl+Z then Enter ends the input: answers typed
// before it count, and nothing behind it is read.
TEST_F(CtrlZ, EndsTheInputWhereverItIsTyped) {
    const struct {
        std::string typed;
        std::string shown;
        std::string listed;
    } cases[] = {
        {"1\nimg\n001\n\x1a\r\n003\njpg\n1\n", MENU + texts({{ASK_PART}, {ASK_START}, {ASK_END}}),
         ""},
        // The confirmation typed in front of Ctrl+Z on its line still counts.
        {"1 img 001 002 jpg 1\x1a\r\n",
         MENU + FORMAT_1_QUESTIONS + confirmation("img001.jpg", "img002.jpg") + DONE,
         list({"img001.jpg", "img002.jpg"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::stringbuf source(c.typed);
        ctrl_z_ends_input input(&source);
        std::stringbuf output;
        console con{&input, &output};
        EXPECT_EQ(run_on_console(con), 1);
        EXPECT_EQ(output.str(), c.shown);
        EXPECT_EQ(file_bytes("uho.txt"), c.listed);
        EXPECT_EQ(source.sgetc(), 0x1a) << "nothing behind Ctrl+Z is taken";
    }
}

// Keeps each piece that it is given apart, as a console converts each write
// on its own.
class recorded_writes : public std::streambuf {
public:
    std::vector<std::string> pieces;

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        pieces.emplace_back(bytes, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type byte) override {
        pieces.emplace_back(1, traits_type::to_char_type(byte));
        return byte;
    }
};

// Whatever the text and however it is written, every piece that reaches the
// console is whole code page 932 by the system's own converter, and together
// they are the text.
TEST(WholeCharactersOut, NeverSplitsADoubleByteCharacterBetweenWrites) {
    const std::size_t size = whole_characters_out::BUFFER_SIZE;
    const std::string picture = "\x89\xe6\x91\x9c";  // 画像
    struct test_text {
        std::string what;
        std::string text;
    };
    std::vector<test_text> texts = {
        {"an odd count of single bytes before double-byte ones", "abc" +
                                                                     [&] {
                                                                         std::string part;
                                                                         for (int k = 0; k < 400;
                                                                              ++k)
                                                                             part += picture;
                                                                         return part;
                                                                     }()},
        {"a lead byte as the last byte of the buffer", std::string(size - 1, 'a') + picture},
        {"a lead byte above 0xE0 there (熙)", std::string(size - 1, 'a') + "\xea\xa4"},
        // 話 has an ASCII letter as its second byte, 熙 a lead byte above 0xE0;
        // a half-width katakana byte stands alone.
        {"trail bytes in the ASCII range, lead bytes above 0xE0, half-width kana",
         [] {
             std::string text;
             for (int k = 0; k < 300; ++k)
                 text += "\xb1\x98\x62\xea\xa4";
             return text;
         }()},
    };
    // Every lead byte from 0xF0 up there too: user-defined characters, and
    // from 0xFA characters common in names, such as 髙 (0xFB 0xFC) and 﨑
    // (0xFA 0xB1).
    for (int lead = 0xf0; lead <= 0xfc; ++lead) {
        std::string text(size - 1, 'a');
        text.append({static_cast<char>(lead), '\x40'});
        texts.push_back(
            {"lead byte " + std::to_string(lead) + " as the last byte of the buffer", text});
    }
    for (const auto& t : texts) {
        for (const std::size_t written_at_once : {std::size_t{1}, std::size_t{7}, t.text.size()}) {
            SCOPED_TRACE(testing::Message() << t.what << ", " << written_at_once << " at once");
            recorded_writes console;
            whole_characters_out out(&console);
            for (std::size_t at = 0; at < t.text.size(); at += written_at_once) {
                const std::string_view piece = std::string_view(t.text).substr(at, written_at_once);
                out.sputn(piece.data(), static_cast<std::streamsize>(piece.size()));
            }
            out.pubsync();
            std::string together;
            for (const std::string& piece : console.pieces) {
                EXPECT_LE(piece.size(), size);
                EXPECT_TRUE(utf8_from_cp932(piece)) << "a piece of " << piece.size() << " bytes";
                together += piece;
            }
            EXPECT_TRUE(together == t.text);
        }
    }
}

}  // namespace
