/*
 * Checks the list file that the program writes: it is opened empty, takes lines that each end with
 * CR LF, and reports on close whether every line reached the disk. Each test runs in a fresh
 * working folder, where the list goes as "uho.txt". The tests then read the bytes back with
 * file_bytes. Platform fixtures make writes fail where the system allows it: a link to a device
 * that is always full, or a limit on file size. Where the system has neither, the test skips.
 */
#include "urllist/list_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "test_support.h"

namespace {

using ListFile = in_fresh_folder;

TEST_F(ListFile, HoldsTheLinesEachEndedByCrLf) {
    std::optional<list_file> file = open_list_file();
    ASSERT_TRUE(file);
    EXPECT_TRUE(write_list_line(*file, "img001.jpg"));
    EXPECT_TRUE(write_list_line(*file, "\x82\xa0%s.jpg"));
    EXPECT_TRUE(close_list_file(*file));
    // Closing twice returns the same result, and a successful close leaves the lines already
    // written in place.
    EXPECT_TRUE(close_list_file(*file)) << "a second close changes nothing";
    EXPECT_EQ(file_bytes("uho.txt"), "img001.jpg\r\n\x82\xa0%s.jpg\r\n");
    // Once the file is closed, a write fails, and the next close reports that failure.
    EXPECT_FALSE(write_list_line(*file, "late.jpg"));
    EXPECT_FALSE(close_list_file(*file)) << "a line written after the close is lost";
}

// Lines are gathered into blocks: none may be cut or lost where a block ends,
// and a line longer than a block still arrives whole and in its place.
TEST_F(ListFile, KeepsLinesWholeAndInOrderAcrossBlocks) {
    std::optional<list_file> file = open_list_file();
    ASSERT_TRUE(file);
    std::string expected;
    auto write = [&](const std::string& line) {
        EXPECT_TRUE(write_list_line(*file, line));
        expected += line + "\r\n";
    };
    for (std::size_t k = 0; expected.size() < 3 * LIST_BLOCK_SIZE; ++k) {
        write(std::string(1 + k % 97, static_cast<char>('a' + k % 26)));
        if (k == 20000) {
            write(std::string(LIST_BLOCK_SIZE + 5, '\x82'));
        }
    }
    EXPECT_TRUE(close_list_file(*file));
    // EXPECT_TRUE over == reports a mismatch without printing both strings of several blocks.
    EXPECT_TRUE(file_bytes("uho.txt") == expected);
}

TEST_F(ListFile, EmptiesAListLeftByAnEarlierRun) {
    // A list of two lines is left in place, and opening must cut it to zero bytes before anything
    // is written.
    std::ofstream("uho.txt", std::ios::binary) << "old\r\nlist\r\n";
    std::optional<list_file> file = open_list_file();
    ASSERT_TRUE(file);
    EXPECT_EQ(std::filesystem::file_size("uho.txt"), 0u);
    close_list_file(*file);
    EXPECT_EQ(file_bytes("uho.txt"), "");
}

TEST_F(ListFile, CannotBeOpenedWhereAFolderTakesItsName) {
    // A folder named "uho.txt" makes the open fail, which shows as an empty optional.
    std::filesystem::create_directory("uho.txt");
    EXPECT_FALSE(open_list_file());
}

TEST_F(ListFile, ReportsAFailedWriteAndWritesNothingAfterIt) {
    if (!list_file_on_full_device()) {
        GTEST_SKIP() << "no device that is always full";
    }
    // However few lines were written, the failure is known once closed.
    std::optional<list_file> short_list = open_list_file();
    ASSERT_TRUE(short_list);
    // A single line of 15 bytes can be held in the block without a write error, so only the close
    // is checked.
    write_list_line(*short_list, "img0001.jpg");
    EXPECT_FALSE(close_list_file(*short_list));
    EXPECT_FALSE(close_list_file(*short_list)) << "a second close changes nothing";

    // A long list fails while it is written, and stays failed.
    std::optional<list_file> long_list = open_list_file();
    ASSERT_TRUE(long_list);
    // 100000 lines of 15 bytes make 1.5 MB. The loop must stop earlier, so blocks go to the device
    // while lines are still being written.
    int written = 0;
    while (written < 100000 && write_list_line(*long_list, "img0001.jpg")) {
        ++written;
    }
    EXPECT_LT(written, 100000);
    EXPECT_FALSE(write_list_line(*long_list, "img0001.jpg"));
    EXPECT_FALSE(close_list_file(*long_list));
}

// Wherever a write stops, the file keeps every line that arrived whole and
// ends with a line end: a cut line is removed, also a line longer than a block.
TEST_F(ListFile, EndsWithAWholeLineWhereverAWriteStops) {
    // Each short line takes 15 bytes in the file, so after_shorts (1500) is where the long line
    // begins.
    const std::string short_line = "img000001.jpg";  // 15 bytes with its end
    const std::string long_line(LIST_BLOCK_SIZE + 5, 'a');
    const std::size_t after_shorts = 100 * 15;
    const struct {
        const char* where;
        std::uintmax_t limit;
    } cases[] = {
        {"inside a line of the first block", 100 * 15 + 7},
        {"right behind a line end", 100 * 15},
        {"inside the line longer than a block", after_shorts + 1000},
        {"inside the line end of the long line", after_shorts + LIST_BLOCK_SIZE + 6},
        {"inside a line of a later block", after_shorts + LIST_BLOCK_SIZE + 7 + 300000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        std::string list;
        std::optional<list_file> file = open_list_file();
        ASSERT_TRUE(file);
        {
            // The limit lives only in this scope: the close happens under it, and the bytes are
            // read back after it is lifted.
            const file_size_limit limit(c.limit);
            if (!limit.active()) {
                GTEST_SKIP() << "no file size limit on this system";
            }
            auto write = [&](const std::string& line) {
                // The line is added to the list before it is written, so the list also holds the
                // line whose write failed.
                list += line + "\r\n";
                return write_list_line(*file, line);
            };
            bool written = true;
            for (int k = 0; k < 100 && written; ++k) {
                written = write(short_line);
            }
            written = written && write(long_line);
            while (written && list.size() < 4 * LIST_BLOCK_SIZE) {
                written = write(short_line);
            }
            EXPECT_FALSE(written) << "the list outgrows every limit";
            EXPECT_FALSE(write_list_line(*file, short_line)) << "nothing after the failure";
            EXPECT_FALSE(close_list_file(*file));
        }
        // The expected file is the list cut at the limit, then cut after its last LF. With a limit
        // of 1500 + LIST_BLOCK_SIZE + 6, the kept text ends with the long line's CR. rfind finds
        // the LF at byte 1499, so only the 1500 bytes of short lines stay. With no LF at all, npos
        // + 1 gives 0 and the file must be empty.
        const std::string kept = list.substr(0, c.limit);
        EXPECT_TRUE(file_bytes("uho.txt") == kept.substr(0, kept.rfind('\n') + 1))
            << file_bytes("uho.txt").size() << " bytes";
    }
}

}  // namespace
