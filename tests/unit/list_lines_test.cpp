/*
 * Checks that stepping a list line from one counter value to the next gives the same text as
 * composing the line for that value. It also checks that the string's buffer never moves.
 * first_list_line makes the line for the start values, and advance_list_line moves it on by one in
 * place. compose_list_line is the reference. The cases cover carries, widths narrower or wider
 * than the value, the passage through zero, and both ends of the int32 range.
 */
#include "urllist/list_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "urllist/url_pattern.h"

namespace {

constexpr std::int32_t INT32_LOWEST = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t INT32_HIGHEST = std::numeric_limits<std::int32_t>::max();

// Only the start value and width are set; every other field of counter_range keeps its default.
counter_range counter_from(std::int32_t start, std::size_t width) {
    counter_range counter;
    counter.start_value = start;
    counter.width = width;
    return counter;
}

// Every line made by stepping equals the line composed for its values, and
// is made in the room of the first: the text never moves.
TEST(ListLines, EqualTheComposedLineForEveryValue) {
    using enum url_format;
    const struct {
        const char* name;
        url_format format;
        std::int32_t start1;
        std::size_t width1;
        std::int32_t start2;
        std::size_t width2;
        std::int64_t count;
    } cases[] = {
        {"carries 098 to 101", single_counter, 98, 3, 0, 0, 4},
        {"carries through every digit", single_counter, 0, 1, 0, 0, 1200},
        {"width beyond the value", single_counter_and_part, 1, 10, 0, 0, 105},
        {"value outgrows its width", single_counter, 7, 1, 0, 0, 10000},
        {"through zero at width 3", single_counter_and_part, -120, 3, 0, 0, 241},
        {"through zero at width 1", single_counter, -12, 1, 0, 0, 25},
        {"negative value shrinks to its width", single_counter, -1001, 3, 0, 0, 1010},
        {"ends at the largest int32", single_counter, INT32_HIGHEST - 1005, 10, 0, 0, 1006},
        {"starts at the lowest int32", single_counter, INT32_LOWEST, 11, 0, 0, 1002},
        {"lowest int32 at a narrow width", single_counter, INT32_LOWEST, 3, 0, 0, 1002},
        {"two numbers carrying at different times", two_counters, 95, 2, 9990, 4, 120},
        {"two numbers through zero apart", two_counters, -7, 2, -1003, 3, 1020},
        {"second number ends at the largest int32", two_counters, -3, 1, INT32_HIGHEST - 12, 1, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        url_pattern pattern;
        pattern.format = c.format;
        pattern.part1 = "http://x/\x89\xe6";
        pattern.counter1 = counter_from(c.start1, c.width1);
        // part2 and part3 are filled only for the formats that use them, so each format composes
        // only the parts it shows.
        pattern.part2 = has_second_part(c.format) ? "_%s" : "";
        pattern.counter2 = counter_from(c.start2, c.width2);
        pattern.part3 = has_second_counter(c.format) ? "-" : "";
        pattern.extension = "jpg";

        list_line line = first_list_line(pattern);
        // The address of the first line's text is kept to prove that no later step reallocates it.
        const char* const room = line.text.data();
        for (std::int64_t k = 0; k < c.count; ++k) {
            if (k > 0) {
                advance_list_line(pattern, line);
            }
            // The sum is formed in 64 bits and then cast. No case passes the int32 limits: "ends
            // at the largest int32" stops with value1 = INT32_HIGHEST - 1005 + 1005. In the
            // single-counter cases, start2 is 0, so value2 is just k.
            const auto value1 = static_cast<std::int32_t>(c.start1 + k);
            const auto value2 = static_cast<std::int32_t>(c.start2 + k);
            // ASSERT ends the whole test at the first mismatch, so later cases do not run after a
            // failure.
            ASSERT_EQ(line.text, compose_list_line(pattern, value1, value2)) << "line " << k;
            ASSERT_EQ(line.text.data(), room) << "line " << k << " moved";
        }
    }
}

// A line short enough to start in the string's own small buffer grows out of
// it at 10 without moving: its room was set aside for the widest line.
TEST(ListLines, GrowWithoutNeedingMoreMemory) {
    url_pattern pattern;
    pattern.format = url_format::single_counter;
    pattern.part1 = "http://x/img";
    pattern.counter1 = counter_from(7, 1);
    pattern.extension = "j";
    list_line line = first_list_line(pattern);
    const char* const room = line.text.data();
    for (int k = 1; k < 1000; ++k) {
        advance_list_line(pattern, line);
    }
    EXPECT_EQ(line.text, "http://x/img1006.j");
    EXPECT_EQ(line.text.data(), room);
}

}  // namespace
