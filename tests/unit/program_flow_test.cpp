/*
 * Drives whole runs of the program through run_on_console on a console held in memory. The tests
 * compare what it shows with texts built from the same catalogue, and read back what it leaves in
 * "uho.txt". Typed input picks a menu choice and answers the questions that follow. The tests show
 * that the list file is opened only after a valid choice and before any question. They also show
 * that the pause hook is called only when the input did not end.
 */
#include "app/program_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/answers.h"
#include "test_support.h"

namespace {

using namespace std::string_view_literals;
using ProgramFlow = in_fresh_folder;

TEST_F(ProgramFlow, AnyOtherChoiceEndsSilentlyAndLeavesTheListAlone) {
    // An earlier list is put in place to show that a choice outside the menu never touches it.
    std::ofstream("uho.txt", std::ios::binary) << "old\r\n";
    // A 1 past a limit's worth of zeros is never read: no choice of format 1.
    const std::string too_long = std::string(ANSWER_LIMIT, '0') + "1 img 001 002 jpg 1\n";
    // 4294967297 and 4294967298 are 2^32 + 1 and 2^32 + 2; taken modulo 2^32 they would read as
    // the valid choices 1 and 2.
    for (const std::string_view typed :
         {"4\n"sv, "0\n"sv, "-1\n"sv, "x\n"sv, "4294967297\n"sv, "4294967298\n"sv, ""sv, "\n\n"sv,
          "+\n"sv, std::string_view(too_long)}) {
        SCOPED_TRACE(typed.substr(0, 20));
        memory_console console(typed);
        EXPECT_EQ(run_on_console(console.con), 1);
        EXPECT_EQ(console.shown(), MENU);
        EXPECT_EQ(file_bytes("uho.txt"), "old\r\n");
    }
    // With no list present, choice 7 must not create one, so the choice is checked before the file
    // is opened.
    std::filesystem::remove("uho.txt");
    memory_console console("7\n");
    run_on_console(console.con);
    EXPECT_FALSE(std::filesystem::exists("uho.txt"));
}

TEST_F(ProgramFlow, RunsTheDialogueOfTheChosenFormat) {
    const struct {
        std::string_view typed;
        std::string shown;
        std::string list;
    } cases[] = {
        {"1\nimg\n001\n002\njpg\n1\n",
         MENU + FORMAT_1_QUESTIONS + confirmation("img001.jpg", "img002.jpg") + DONE,
         list({"img001.jpg", "img002.jpg"})},
        // The byte behind the choice begins the first answer.
        {"2x 1 2 y z 1", MENU + FORMAT_2_QUESTIONS + confirmation("x1y.z", "x2y.z") + DONE,
         list({"x1y.z", "x2y.z"})},
        {"03 a 1 2 b 3 4 c d 1",
         MENU + FORMAT_3_QUESTIONS + confirmation("a1b3c.d", "a2b4c.d") + DONE,
         list({"a1b3c.d", "a2b4c.d"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        memory_console console(c.typed);
        EXPECT_EQ(run_on_console(console.con), 1);
        EXPECT_EQ(console.shown(), c.shown);
        EXPECT_EQ(file_bytes("uho.txt"), c.list);
    }
}

TEST_F(ProgramFlow, EmptiesAnEarlierListEvenWhenNothingIsWritten) {
    // A refusal, input that ends inside the dialogue or right after the choice, and a run
    // producing no line: the earlier list is emptied in every case.
    for (const std::string_view typed : {"1 a 1 2 j 0", "1 a 1 2", "1", "3 a 2 1 b 1 2 c j 1"}) {
        SCOPED_TRACE(typed);
        std::ofstream("uho.txt", std::ios::binary) << "old\r\n";
        memory_console console(typed);
        EXPECT_EQ(run_on_console(console.con), 1);
        EXPECT_EQ(file_bytes("uho.txt"), "");
    }
}

TEST_F(ProgramFlow, ReportsAListFileThatCannotBeOpenedBeforeAnyQuestion) {
    std::filesystem::create_directory("uho.txt");
    memory_console console("1 img 001 002 jpg 1");
    EXPECT_EQ(run_on_console(console.con), 1);
    // Nothing is asked after the open failure; its text follows the menu directly.
    EXPECT_EQ(console.shown(), MENU + texts({{TEXT_OPEN_FAILED}}));
}

// count_pause takes no arguments, so its count lives in a global that is reset before each case.
int pauses = 0;
void count_pause() {
    ++pauses;
}

// Where the console's window closes with the program, every run ends by
// asking for a key and waiting for it, a choice outside the menu included; a
// run whose input the user ended ends at once.
TEST_F(ProgramFlow, WaitsForAKeyWhereTheWindowClosesUnlessTheInputEnded) {
    const std::string press_key = texts({{TEXT_PRESS_KEY}});
    const struct {
        std::string_view what;
        std::string typed;
        std::string shown;
    } cases[] = {
        {"a list written", "1 img 001 002 jpg 1\n",
         MENU + FORMAT_1_QUESTIONS + confirmation("img001.jpg", "img002.jpg") + DONE + press_key},
        {"a failed test", "1 img 1 10 jpg\n",
         MENU + FORMAT_1_QUESTIONS + texts({{ERR_DIGITS}}) + press_key},
        {"a refusal", "3 a 1 2 b 3 4 c d 0\n",
         MENU + FORMAT_3_QUESTIONS + confirmation("a1b3c.d", "a2b4c.d") + press_key},
        {"an answer too long", "2 " + std::string(ANSWER_LIMIT + 1, 'a'),
         MENU + texts({{ASK_PART_1}, {ERR_TOO_LONG}}) + press_key},
        {"a confirmation too long", "1 a 1 2 j " + std::string(ANSWER_LIMIT + 1, '1'),
         MENU + FORMAT_1_QUESTIONS + confirmation("a1.j", "a2.j") + texts({{ERR_TOO_LONG}}) +
             press_key},
        // A full-width digit typed with the input method on.
        {"a choice outside the menu", "\x82\x50\r\n", MENU + press_key},
        {"a choice too long", std::string(ANSWER_LIMIT + 1, '1'), MENU + press_key},
        {"the input ended at a question", "1 img\n", MENU + texts({{ASK_PART}, {ASK_START}})},
        {"the input ended at the menu", "", MENU},
        {"the input ended behind a choice outside the menu", "4", MENU},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pauses = 0;
        memory_console console(c.typed);
        console.con.pause_before_closing = count_pause;
        EXPECT_EQ(run_on_console(console.con), 1);
        EXPECT_EQ(console.shown(), c.shown);
        // One pause is expected exactly when the screen ends with the press-key text, zero
        // otherwise.
        EXPECT_EQ(pauses, c.shown.ends_with(press_key) ? 1 : 0);
    }

    // A folder in place of the list makes the open fail, and that run must still pause once.
    std::filesystem::remove("uho.txt");
    std::filesystem::create_directory("uho.txt");
    pauses = 0;
    memory_console console("1 img 001 002 jpg 1\n");
    console.con.pause_before_closing = count_pause;
    run_on_console(console.con);
    EXPECT_EQ(console.shown(), MENU + texts({{TEXT_OPEN_FAILED}}) + press_key);
    EXPECT_EQ(pauses, 1);
}

TEST_F(ProgramFlow, ReportsAFailedWriteInsteadOfDone) {
    if (!list_file_on_full_device()) {
        GTEST_SKIP() << "no device that is always full";
    }
    // Counting 001 to 120 gives 120 lines of 12 bytes, 1440 in all. The device refuses them, so
    // the write-failure text takes the place of DONE.
    memory_console console("1 img 001 120 jpg 1");
    EXPECT_EQ(run_on_console(console.con), 1);
    EXPECT_EQ(console.shown(), MENU + FORMAT_1_QUESTIONS +
                                   confirmation("img001.jpg", "img120.jpg") +
                                   texts({{TEXT_WRITE_FAILED}}));
}

}  // namespace
