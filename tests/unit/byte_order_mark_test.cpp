#include "console/byte_order_mark.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/program_flow.h"
#include "test_support.h"

namespace {

// Gives one byte a read, as a pipe may when its writer writes slowly.
class trickle : public std::streambuf {
public:
    explicit trickle(std::string bytes) : bytes_(std::move(bytes)) {}

protected:
    int_type underflow() override {
        if (at_ == bytes_.size()) {
            return traits_type::eof();
        }
        setg(&bytes_[at_], &bytes_[at_], &bytes_[at_] + 1);
        ++at_;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

std::string read_whole(std::streambuf& input) {
    std::string bytes;
    for (int byte = input.sbumpc(); byte != END_OF_INPUT; byte = input.sbumpc()) {
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

using ByteOrderMark = in_fresh_folder;

TEST_F(ByteOrderMark, IsSkippedAtTheVeryStartOnly) {
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        std::string input;
        std::string read;
    } cases[] = {
        {mark + "1 img\r\n", "1 img\r\n"},
        {mark, ""},
        {"", ""},
        // Only the first mark goes; one further in is bytes like any other.
        {mark + mark + "1", mark + "1"},
        {"1 " + mark + "img", "1 " + mark + "img"},
        // A start that only begins like the mark is read whole.
        {"\xEF\xBB"
         "1",
         "\xEF\xBB"
         "1"},
        {"\xEF"
         "1",
         "\xEF"
         "1"},
        {"\xEF\xBB", "\xEF\xBB"},
        {"\xEF\xBB\xBE", "\xEF\xBB\xBE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        std::stringbuf whole(c.input);
        byte_order_mark_skipped at_once(&whole);
        EXPECT_EQ(at_once.in_avail(), 0) << "nothing at hand before the start is looked at";
        EXPECT_EQ(read_whole(at_once), c.read);
        trickle slow(c.input);
        byte_order_mark_skipped byte_by_byte(&slow);
        EXPECT_EQ(read_whole(byte_by_byte), c.read);
        // Looked at byte by byte, as the answers are read.
        std::stringbuf again(c.input);
        byte_order_mark_skipped peeked(&again);
        std::string read;
        while (peeked.sgetc() != END_OF_INPUT) {
            read.push_back(static_cast<char>(peeked.sgetc()));
            peeked.sbumpc();
        }
        EXPECT_EQ(read, c.read);
    }
}

// An answers file saved "with BOM" by an editor works as one without.
TEST_F(ByteOrderMark, AnAnswersFileThatBeginsWithOneWorks) {
    std::stringbuf source(
        "\xEF\xBB\xBF"
        "1 img 001 002 jpg 1\r\n");
    byte_order_mark_skipped input(&source);
    std::stringbuf output;
    console con{&input, &output};
    EXPECT_EQ(run_on_console(con), 1);
    EXPECT_EQ(output.str(),
              MENU + FORMAT_1_QUESTIONS + confirmation("img001.jpg", "img002.jpg") + DONE);
    EXPECT_EQ(file_bytes("uho.txt"), list({"img001.jpg", "img002.jpg"}));
}

}  // namespace
