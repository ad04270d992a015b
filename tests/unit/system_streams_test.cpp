#include "console/system_streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/answers.h"

namespace {

// What the system hands over, read by read: a read of each chunk in turn,
// then the end.
std::vector<std::string> chunks;
std::size_t next_chunk = 0;

std::size_t read_chunk(char* bytes, std::size_t room) {
    if (next_chunk == chunks.size()) {
        return 0;
    }
    std::string& chunk = chunks[next_chunk];
    const std::size_t count = std::min(room, chunk.size());
    chunk.copy(bytes, count);
    chunk.erase(0, count);
    if (chunk.empty()) {
        ++next_chunk;
    }
    return count;
}

// Answers arrive in reads of any size, split anywhere; the first read that
// gives nothing ends the input, and a buffer that has run empty tells that
// the next byte has yet to arrive, so the question is shown first.
TEST(SystemInput, TakesAnswersAcrossReadsUntilOneGivesNothing) {
    const std::string longer_than_a_buffer(system_input::BUFFER_SIZE + 5, 'p');
    chunks = {"1 im", "g 0", "01\n", longer_than_a_buffer + " 003\n", "", "jpg\n"};
    next_chunk = 0;
    system_input input(read_chunk);
    std::stringbuf output;
    console con{&input, &output};

    EXPECT_EQ(read_number(con).value, 1);
    std::vector<std::string> words;
    for (word_answer answer = read_word(con); answer.status == answer_status::taken;
         answer = read_word(con)) {
        words.push_back(answer.word);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"img", "001", longer_than_a_buffer, "003"}))
        << "nothing behind the read that gave nothing";
    EXPECT_TRUE(con.input_ended);
    EXPECT_EQ(input.in_avail(), 0);
}

std::string arrived;
int writes = 0;
int failing_write = 0;  // the number of the write that fails; 0 for none

bool write_recorded(const char* bytes, std::size_t size) {
    if (++writes == failing_write) {
        return false;
    }
    arrived.append(bytes, size);
    return true;
}

// Output is gathered into writes of a buffer each, and goes out whole when
// flushed; a write that fails loses its own bytes only.
TEST(SystemOutput, WritesWholeBuffersAndDropsOnlyAFailedOne) {
    const std::size_t size = system_output::BUFFER_SIZE;
    const std::string text = std::string(size, 'a') + std::string(size, 'b') + "cd";
    for (const int failing : {0, 1, 2, 3}) {
        SCOPED_TRACE(failing);
        arrived.clear();
        writes = 0;
        failing_write = failing;
        system_output output(write_recorded);
        output.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        EXPECT_EQ(writes, 2) << "nothing goes out before the buffer fills";
        EXPECT_EQ(output.pubsync(), failing == 3 ? -1 : 0);
        EXPECT_EQ(writes, 3);
        std::string expected = text;
        if (failing != 0) {
            expected.erase((failing - 1) * size, size);
        }
        EXPECT_TRUE(arrived == expected);
    }
}

}  // namespace
