"""The Windows build at a console, as a user meets it: wine gives renban.exe a
console on a terminal (tmux in the C.UTF-8 locale), each answer is typed
only once its prompt is on the screen, and the screen is read as the user
reads it.

wine's console converts between the console's code page and the terminal's
UTF-8, as a Windows console does between its code page and its font: what
the program writes in code page 932 must read as Japanese there, and what
is typed there must reach the program in code page 932.

The guides' lines that start renban.exe at the command prompt, hand it a
file of answers and hand the list to curl.exe are typed at wine's cmd too.

Usage: console_test.py CONSOLE_PARENT_EXE CONSOLE_KEYS_EXE CURL_STAND_IN_EXE EMULATOR...
                       RENBAN_EXE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402
import wine_console  # noqa: E402
from renban_texts import MENU, QUESTIONS, text, texts, url_list  # noqa: E402
from wine_console import Console, flat, shown, windows_path  # noqa: E402

CONSOLE_PARENT = None
CONSOLE_KEYS = None
CURL_STAND_IN = None
SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def wine_prefix():
    """The folder of the wine prefix that the program runs in."""
    for word in wine_console.EMULATOR:
        if word.startswith("WINEPREFIX="):
            return word.split("=", 1)[1]
    return os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))


def drive_c():
    return os.path.join(wine_prefix(), "drive_c")


def path_on_c(path):
    """The Windows path of `path`, a folder below the prefix's drive C:."""
    return "C:\\" + os.path.relpath(path, drive_c()).replace("/", "\\")


def listed(urls):
    """The list of `urls`, as the screen shows them, in code page 932."""
    return url_list(url.encode("cp932") for url in urls)


def code_pages(screen):
    """What `chcp` showed, in order."""
    return re.findall(r"Active code page: (\d+)", screen)


class AtWineConsole(unittest.TestCase):
    def console(self, *command, redirections=""):
        console = Console(*command, redirections=redirections)
        self.addCleanup(console.close)
        return console

    def cmd(self):
        """renban.exe started from cmd.exe, between two `chcp`s."""
        return self.console("cmd", "/c", "chcp & renban.exe & chcp")

    def answer(self, console, answers):
        """Picks format 1 and types `answers` to its questions, each once its
        prompt is on the screen. Gives the screen expected so far."""
        screen = "".join(shown(name) for name in MENU)
        for prompt, answer in zip([None, *QUESTIONS[1]], ["1", *answers]):
            if prompt:
                screen += shown(prompt)
            console.wait_for(screen)
            console.type(answer)
            screen += answer
        return screen

    def confirm(self, console, screen, first, last, answer="1"):
        """Types `answer` once the first and last URL are shown."""
        screen += (shown("TEXT_FIRST_URL", first) + shown("TEXT_LAST_URL", last)
                   + shown("ASK_CONFIRM"))
        console.wait_for(screen)
        console.type(answer)
        return screen + answer

    def confirmed_dialogue(self, console, part):
        """Format 1 with `part`, 001 to 003 and jpg, confirmed; waits for the
        done text and the end of the run."""
        screen = self.answer(console, [part, "001", "003", "jpg"])
        screen = self.confirm(console, screen, part + "001.jpg", part + "003.jpg")
        console.wait_for(screen + shown("TEXT_DONE"))
        console.wait_for("[exit")
        self.assertEqual(console.list_file(),
                         listed(part + n + ".jpg" for n in ("001", "002", "003")))

    def test_japanese_on_screen_and_in_the_list(self):
        console = self.cmd()
        self.confirmed_dialogue(console, "http://例.jp/画像")
        before_and_after = code_pages(console.screen())
        self.assertEqual(len(before_and_after), 2, console.screen())
        self.assertEqual(before_and_after[0], before_and_after[1])

    def test_long_part_shows_whole(self):
        # Three single-byte characters, then 400 double-byte ones: longer
        # than any buffer, and every double-byte character at an odd offset.
        self.confirmed_dialogue(self.cmd(), "abc" + "画像" * 200)

    def parent(self, redirections=""):
        """renban.exe started from the test's own parent, which shows both
        code pages before and after (wine's `chcp` shows only the input's)."""
        return self.console(windows_path(CONSOLE_PARENT), "renban.exe",
                            redirections=redirections)

    def code_pages_before(self, console):
        """What the parent showed before renban started. The console draws in
        order: once renban's menu shows, that line is whole."""
        console.wait_for("".join(shown(name) for name in MENU))
        before = re.search(r"before: output (\d+), input (\d+)", console.screen())
        self.assertNotIn("932", before.groups(), "the console must start at another code page")
        return before.group(0).replace("before", "after")

    def test_a_run_to_its_end_puts_both_code_pages_back(self):
        console = self.parent()
        after = self.code_pages_before(console)
        self.confirmed_dialogue(console, "img")
        self.assertIn(after, console.screen())

    def test_ctrl_c_at_a_question_puts_the_code_pages_back(self):
        console = self.parent()
        after = self.code_pages_before(console)
        screen = self.answer(console, ["img"])
        console.wait_for(screen + shown("ASK_START"))
        console.press("C-c")
        # wine reports status 0 for a program ended by Ctrl+C, so the status
        # tells nothing here.
        console.wait_for("exit status")
        self.assertIn(after, console.screen())
        self.assertEqual(console.list_file(), b"", "nothing written")

    def test_ctrl_c_amid_the_list_leaves_whole_lines(self):
        """Ctrl+C while a long list is written ends the run there: the list
        ends with a whole line, and the code pages are as they were. (wine
        delivers Ctrl+Break as no console event, and a closed terminal as
        no closed window: the sweep's fault build delivers those.)"""
        console = self.parent()
        after = self.code_pages_before(console)
        console.type("1 http://example.com/p 0000000001 0100000000 jpg 1")
        path = os.path.join(console.folder, "uho.txt")
        console.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0,
                           "the list never began")
        console.press("C-c")
        console.wait_for("exit status")
        self.assertIn(after, console.screen())
        listed = console.list_file()
        line = len(b"http://example.com/p0000000001.jpg\r\n")
        count = len(listed) // line
        self.assertEqual(len(listed), count * line, "the list ends inside a line")
        self.assertLess(count, 100000000, "the run went on to the end of the list")
        self.assertEqual(listed[-line:], b"http://example.com/p%010d.jpg\r\n" % count)
        self.assertNotIn(shown("TEXT_DONE"), console.screen())

    def test_standard_input_closed_ends_quietly(self):
        """Standard input that can't be read ends the run as the end of
        input does: no further text, and the code pages as they were."""
        console = self.parent(redirections=" <&-")
        after = self.code_pages_before(console)
        console.wait_for("[exit")
        behind_menu = flat(console.screen().split(shown("TEXT_MENU_PROMPT"), 1)[1])
        self.assertTrue(behind_menu.startswith(flat(after + "exit status 1")),
                        f"shown behind the menu: {behind_menu}")

    def typed_ahead(self, console, line, *texts):
        """Types every answer on one line once the menu shows, and Enter
        twice, as an impatient user does: the second reaches the console
        with the first, long before any text it could answer. Waits until
        the screen shows `texts` behind the prompts of format 1."""
        menu = "".join(shown(name) for name in MENU)
        console.wait_for(menu)
        console.type(line, enters=2)
        console.wait_for(menu + line + "".join(shown(name) for name in QUESTIONS[1])
                         + "".join(shown(*text) for text in texts))

    def test_a_window_of_its_own_keeps_the_last_text_until_a_key(self):
        # Started straight from the terminal, renban.exe has wine's console
        # to itself, as renban.exe started from Explorer has a window of its
        # own, which closes the moment the program ends.
        for what, line, shown_texts, lines in [
                ("a list written", "1 img 001 003 jpg 1",
                 [("TEXT_FIRST_URL", "img001.jpg"), ("TEXT_LAST_URL", "img003.jpg"),
                  ("ASK_CONFIRM",), ("TEXT_DONE",)], ["img001.jpg", "img002.jpg", "img003.jpg"]),
                ("a failed test", "1 img 5 12 jpg", [("ERR_DIGITS",)], [])]:
            with self.subTest(what):
                console = self.console("renban.exe")
                self.typed_ahead(console, line, *shown_texts, ("TEXT_PRESS_KEY",))
                self.press_at_console(console, "seen")  # keys typed before end no wait
                console.press("x")
                console.wait_for("[exit 1]")
                self.assertEqual(console.list_file(), listed(lines))
        # A choice outside the menu is far more often a slip than a wish to
        # leave: a full-width digit, typed with the input method on.
        with self.subTest("a choice outside the menu"):
            console = self.console("renban.exe")
            menu = "".join(shown(name) for name in MENU)
            console.wait_for(menu)
            console.type("１")
            console.wait_for(menu + "１" + shown("TEXT_PRESS_KEY"))
            self.press_at_console(console, "seen")  # it waits for a key
            console.press("x")
            console.wait_for("[exit 1]")
            self.assertIsNone(console.list_file())
        with self.subTest("Ctrl+Z then Enter at the menu ends at once"):
            console = self.console("renban.exe")
            console.wait_for("".join(shown(name) for name in MENU))
            console.type("\x1a")
            console.wait_for("[exit 1]")
            self.assertNotIn(shown("TEXT_PRESS_KEY"), console.screen())

    def test_the_wait_ends_only_at_a_key_pressed(self):
        """Keys let go, and keys that only change what another key means,
        are no key pressed: the release of the Enter that answered the last
        question must not close the window at once. The test's own presser
        of keys writes them into renban's console."""
        console = self.console("renban.exe")
        self.typed_ahead(console, "1 img 5 12 jpg", ("ERR_DIGITS",), ("TEXT_PRESS_KEY",))
        # The wait empties the console's input once its text is out: what is
        # pressed must come after that, or it would be dropped unseen. The
        # wait must go on reading past what is pressed.
        self.press_at_console(console, "seen", "release", "modifiers", "seen")
        self.press_at_console(console, "key")
        console.wait_for("[exit 1]")

    def press_at_console(self, console, *events):
        """Writes `events` into the console of the renban.exe that runs in
        `console`'s folder (console_keys.cpp); fails where renban ends
        before it has taken those up to a "seen"."""
        renban = windows_path(os.path.join(console.folder, "renban.exe"))
        pressed = subprocess.run([*wine_console.EMULATOR, windows_path(CONSOLE_KEYS), renban,
                                  *events], stdin=subprocess.DEVNULL, capture_output=True)
        if pressed.returncode == 3:
            self.fail(f"renban ended before it read {events}\n{console.screen()}")
        self.assertEqual(pressed.returncode, 0, f"renban's console took no {events}")

    def test_output_to_a_file_ends_without_a_wait(self):
        """Started from the terminal with its output in a file, renban still
        has the console to itself; but its texts are not on the screen, so
        there is nothing to keep readable: no wait, and no wait text in the
        file."""
        console = self.console("renban.exe", redirections=" > out.txt")
        output = os.path.join(console.folder, "out.txt")

        def written():
            with open(output, "rb") as file:
                return file.read()
        console.wait_until(lambda: os.path.exists(output) and written() == texts(*MENU),
                           "the menu never reached the file")
        console.type("1 img 001 003 jpg 1")
        console.wait_for("[exit 1]")
        self.assertTrue(written().endswith(text("TEXT_DONE")), written()[-100:])
        self.assertEqual(console.list_file(), listed(["img001.jpg", "img002.jpg",
                                                      "img003.jpg"]))

    def test_a_shared_console_ends_without_a_key(self):
        console = self.console("cmd", "/c", "renban.exe")
        self.typed_ahead(console, "1 img 001 003 jpg 1", ("TEXT_FIRST_URL", "img001.jpg"),
                         ("TEXT_LAST_URL", "img003.jpg"), ("ASK_CONFIRM",), ("TEXT_DONE",))
        console.wait_for("[exit")
        self.assertNotIn(shown("TEXT_PRESS_KEY"), console.screen())

    def test_ctrl_z_then_enter_ends_the_input(self):
        with self.subTest("at the first question: the run ends, its list empty"):
            console = self.console("renban.exe")
            self.answer(console, ["\x1a"])
            console.wait_for("[exit 1]")
            self.assertEqual(console.list_file(), b"")
        with self.subTest("behind an answer on its line: the answer still counts"):
            console = self.console("renban.exe")
            screen = self.answer(console, ["img", "001", "003", "jpg"])
            self.confirm(console, screen, "img001.jpg", "img003.jpg", "1\x1a")
            console.wait_for("[exit 1]")
            self.assertEqual(console.list_file(), listed(["img001.jpg", "img002.jpg",
                                                          "img003.jpg"]))


def guide_lines(pattern):
    """The lines of README.ja.md that `pattern` matches, from its first line on
    (a code block, as indented there: `pattern` takes each further line's
    blanks), which README.md must hold as well: the test types what the
    guides tell users to type."""
    found = []
    for guide in ("README.ja.md", "README.md"):
        with open(os.path.join(SOURCES, guide), encoding="utf-8") as file:
            block = re.search(rf"^( +)({pattern})$", file.read(), re.MULTILINE | re.DOTALL)
        found.append(block.group(2).replace("\n" + block.group(1), "\n"))
    assert found[0] == found[1], f"the guides differ: {found}"
    return found[0]


def below_profile(profile, line):
    """The path that `line` names below %USERPROFILE%, in the folder `profile`."""
    below = re.search(r'%USERPROFILE%\\([^"\n]+)', line).group(1)
    return os.path.join(profile, *below.split("\\"))


class GuidesDownloadLines(unittest.TestCase):
    """The guides' lines at wine's cmd: renban.exe started as the guides
    start it or handed a file of answers, and every URL of uho.txt fetched
    with Windows' own curl.exe.

    A stand-in curl.exe of the test's own records its arguments: every URL
    reaches curl.exe whole, as one argument, in order, and nothing but the
    list of this run. wine's `for /f` reads double-byte bytes wrongly, where
    Windows reads them in the console's code page, so the URLs are ASCII.

    The start and the chained line run with a USERPROFILE whose name holds
    a space and renban.exe where the start says below it, in the folder that
    the start goes to (`cd`), which holds no renban.exe: the chained line
    must start renban as the start does. The profile lies on drive C:, as on
    Windows, and cmd starts on another drive, Z: (wine's name for the root
    of the Linux files), as a prompt on Windows may start on D:. The start's
    `cd` must change the drive too."""

    URLS = ["http://example.com/a%20b/img001.jpg", "http://example.com/get.php?id=2&size=big",
            "http://example.com/p%25q%20r/x.jpg?a=b&c=d", "http://example.com/img004.jpg"]
    # A list that renban writes, with &, ? and = in its fixed part.
    TYPED = "1 http://example.com/get.php?id=1&n= 01 03 jpg 1"
    WRITTEN = [f"http://example.com/get.php?id=1&n={n}.jpg" for n in ("01", "02", "03")]
    # The guides' start at the command prompt: `cd`, then renban.exe.
    START = r'cd /d "?%USERPROFILE%[^\n]*\n *"?%USERPROFILE%[^\n]*renban\.exe"?'

    def stand_in_and_list(self, folder, listed):
        """The stand-in curl.exe, and uho.txt holding `listed`, in `folder`."""
        shutil.copy(CURL_STAND_IN, os.path.join(folder, "curl.exe"))
        with open(os.path.join(folder, "uho.txt"), "wb") as file:
            file.write(url_list(url.encode("ascii") for url in listed))

    def cmd(self, listed, **files):
        """wine's cmd in a folder holding renban.exe, the stand-in curl.exe,
        uho.txt holding `listed` and `files`."""
        console = Console("cmd", files=files)
        self.addCleanup(console.close)
        self.stand_in_and_list(console.folder, listed)
        console.wait_for(">")
        return console

    def at_home(self, listed=None):
        """wine's cmd on drive Z:, its USERPROFILE a folder on C: named with a
        space, renban.exe where the guides' start says below it; gone where
        their `cd` goes, an empty folder, or with `listed` one holding the
        stand-in curl.exe and uho.txt holding `listed`. Gives the console and
        that folder."""
        console = Console("cmd")
        self.addCleanup(console.close)
        home = tempfile.mkdtemp(prefix="renban-console-", dir=drive_c())
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        profile = os.path.join(home, "John Smith")
        go, start = guide_lines(self.START).splitlines()
        renban = below_profile(profile, start)
        os.makedirs(os.path.dirname(renban))
        shutil.copy(wine_console.RENBAN, renban)
        folder = below_profile(profile, go)
        os.makedirs(folder)
        if listed is not None:
            self.stand_in_and_list(folder, listed)
        console.wait_for(windows_path(console.folder) + ">")
        console.type(f"set USERPROFILE={path_on_c(profile)}")
        console.type(go)
        console.wait_for(path_on_c(folder) + ">")
        return console, folder

    def ended(self, console, shown):
        """Waits until cmd shows its prompt again behind `shown`."""
        prompt_behind = re.escape(flat(shown)) + r".*>$"
        console.wait_until(lambda: re.search(prompt_behind, flat(console.screen())),
                           f"never ended: {shown}")

    def calls(self, folder):
        """The arguments of each call of the stand-in, as it recorded them in
        `folder`."""
        path = os.path.join(folder, "curl-arguments.txt")
        if not os.path.exists(path):
            return []
        with open(path, encoding="ascii") as file:
            lines = file.read().splitlines()
        calls = []
        while lines:
            count = int(lines.pop(0))
            calls.append(lines[:count])
            del lines[:count]
        return calls

    def assert_fetched(self, console, folder, urls):
        """Each URL reached curl.exe once, whole, as its last argument, in
        order, with the same options before it."""
        calls = self.calls(folder)
        self.assertEqual([call[-1] for call in calls], urls, console.screen())
        self.assertEqual(calls, [calls[0][:-1] + [url] for url in urls], "one argument each")

    def answer_menu(self, console, typed):
        menu = "".join(shown(name) for name in MENU)
        console.wait_for(menu)
        console.type(typed)
        return menu + typed

    def test_the_start_at_the_command_prompt(self):
        start = guide_lines(self.START).splitlines()[1]
        console, folder = self.at_home()
        console.type(start)
        self.answer_menu(console, self.TYPED)
        self.ended(console, shown("TEXT_DONE"))
        with open(os.path.join(folder, "uho.txt"), "rb") as file:
            self.assertEqual(file.read(), listed(self.WRITTEN), "the list where cd went")

    def test_answers_from_a_file(self):
        """The guides' lines that hand renban.exe a file of answers, as Notepad
        saves it: the one for the command prompt, and the one with which
        PowerShell leaves the redirection to cmd, typed at cmd all the same."""
        answers = {"answers.txt": self.TYPED.encode("ascii") + b"\r\n"}
        for line in (guide_lines(r"renban\.exe < answers\.txt"),
                     guide_lines(r'cmd /c "renban\.exe < answers\.txt"')):
            with self.subTest(line):
                console = self.cmd([], **answers)
                console.type(line)
                self.ended(console, shown("TEXT_DONE"))
                self.assertEqual(console.list_file(), listed(self.WRITTEN))

    def test_the_line_at_the_command_prompt(self):
        line = guide_lines(r'for /f "usebackq delims=" %u in [^\n]* do @curl\.exe [^\n]*')
        console = self.cmd(self.URLS)
        console.type(line)
        self.ended(console, line)
        self.assert_fetched(console, console.folder, self.URLS)

    def test_the_chained_line_fetches_only_the_list_of_this_run(self):
        line = guide_lines(r"del uho\.txt [^\n]*%u[^\n]*")
        # It starts renban.exe as the guides' start does, where that puts it.
        console, folder = self.at_home(["http://example.com/old.jpg"])
        with self.subTest("a choice outside the menu: no list, nothing fetched"):
            console.type(line)
            self.ended(console, self.answer_menu(console, "4"))
            self.assertEqual(self.calls(folder), [])
            self.assertFalse(os.path.exists(os.path.join(folder, "uho.txt")))
        with self.subTest("a list written: its URLs fetched"):
            console.type(line)
            self.answer_menu(console, self.TYPED)
            self.ended(console, shown("TEXT_DONE"))
            self.assert_fetched(console, folder, self.WRITTEN)

    def test_the_batch_file(self):
        batch = guide_lines(r"@echo off\n.*?\n *pause")
        console = self.cmd(["http://example.com/old.jpg"],
                           **{"fetch.bat": batch.replace("\n", "\r\n").encode("ascii") + b"\r\n"})
        console.type("fetch.bat")
        self.answer_menu(console, self.TYPED)
        console.wait_for(shown("TEXT_DONE"))
        console.wait_until(lambda: len(self.calls(console.folder)) >= len(self.WRITTEN),
                           "curl.exe was not called for every URL")
        self.assertFalse(flat(console.screen()).endswith(">"), "pause keeps the window open")
        console.press("x")
        self.ended(console, shown("TEXT_DONE"))
        self.assert_fetched(console, console.folder, self.WRITTEN)


if __name__ == "__main__":
    CONSOLE_PARENT, CONSOLE_KEYS, CURL_STAND_IN = (os.path.abspath(a) for a in sys.argv[1:4])
    *wine_console.EMULATOR, wine_console.RENBAN = renban_run.command(sys.argv[4:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
