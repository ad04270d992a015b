"""Runs the built program as a user does: answers piped in, a fresh working
folder for each run, and the bytes of the screen and of uho.txt compared whole.

Usage: piped_test.py [EMULATOR] PATH_TO_RENBAN
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import (CP932, MENU, QUESTIONS, UTF8, confirmation, text, texts,  # noqa: E402
                          url_list)

PROGRAM = None


def run(typed, prepare=None, locale=None, env=None):
    return renban_run.run(PROGRAM, typed, prepare, locale=locale, env=env)


def earlier_list(folder):
    with open(os.path.join(folder, "uho.txt"), "wb") as file:
        file.write(b"old001.jpg\r\nold002.jpg\r\n")


class EndToEnd(unittest.TestCase):
    def test_confirmed_runs_write_the_whole_list(self):
        cases = [
            # The run of the introduction, one answer per line.
            (b"1\nimg\n001\n120\njpg\n1\n", 1, b"img001.jpg", b"img120.jpg",
             [b"img%03d.jpg" % n for n in range(1, 121)]),
            # Every answer typed ahead on one line.
            (b"2 a 001 003 _b png 1\n", 2, b"a001_b.png", b"a003_b.png",
             [b"a001_b.png", b"a002_b.png", b"a003_b.png"]),
            (b"3\nv\n01\n03\n_\n11\n13\np\njpg\n1\n", 3, b"v01_11p.jpg", b"v03_13p.jpg",
             [b"v01_11p.jpg", b"v02_12p.jpg", b"v03_13p.jpg"]),
        ]
        for typed, format_number, first, last, lines in cases:
            with self.subTest(typed=typed):
                screen, listed, status = run(typed)
                self.assertEqual(screen, texts(*MENU, *QUESTIONS[format_number])
                                 + confirmation(first, last) + text("TEXT_DONE"))
                self.assertEqual(listed, url_list(lines))
                self.assertEqual(status, 1)

    def test_an_answers_file_saved_with_a_byte_order_mark(self):
        """An answers file that an editor saved "with BOM" (its lines ended
        by CR LF) works as the same file without: the mark at the start is
        skipped. One behind it is bytes like any other."""
        mark = b"\xef\xbb\xbf"
        screen, listed, status = run(mark + b"1\r\nimg\r\n001\r\n002\r\njpg\r\n1\r\n")
        self.assertEqual(screen, texts(*MENU, *QUESTIONS[1])
                         + confirmation(b"img001.jpg", b"img002.jpg") + text("TEXT_DONE"))
        self.assertEqual(listed, url_list([b"img001.jpg", b"img002.jpg"]))
        self.assertEqual(status, 1)
        screen, listed, status = run(mark + mark + b"1 img 001 002 jpg 1\r\n")
        self.assertEqual((screen, listed), (texts(*MENU), None), "no choice of format")

    def test_refusal_empties_an_earlier_list(self):
        screen, listed, status = run(b"1\nimg\n001\n003\njpg\n0\n", earlier_list)
        self.assertEqual(screen, texts(*MENU, *QUESTIONS[1])
                         + confirmation(b"img001.jpg", b"img003.jpg"))
        self.assertEqual(listed, b"")
        self.assertEqual(status, 1)

    def test_failed_tests_write_nothing(self):
        screen, listed, status = run(b"1 p 100 99 j 1\n", earlier_list)
        self.assertEqual(screen, texts(*MENU, *QUESTIONS[1], "ERR_DIGITS", "ERR_ORDER"))
        self.assertEqual(listed, b"")
        self.assertEqual(status, 1)

    def test_other_choices_leave_the_list_untouched(self):
        for typed in [b"4\n", b"0\n", b"-1\n", b"4294967297\n", b"x\n", b""]:
            with self.subTest(typed=typed):
                screen, listed, status = run(typed, earlier_list)
                self.assertEqual(screen, texts(*MENU))
                self.assertEqual(listed, b"old001.jpg\r\nold002.jpg\r\n")
                self.assertEqual(status, 1)
                self.assertEqual(run(typed)[1], None, "no list file is created")


class CharacterSetOfTheTexts(unittest.TestCase):
    """On Linux the locale that the user set chooses the texts' character set;
    on Windows they are code page 932 whatever it is. Answers are bytes in
    either, taken and written as they came."""

    def test_the_first_locale_variable_set_chooses(self):
        cases = [
            ({}, CP932),
            ({"LANG": "C"}, CP932),
            ({"LANG": "POSIX"}, CP932),
            ({"LANG": "C.UTF-8"}, UTF8),
            ({"LANG": "ja_JP.UTF-8"}, UTF8),
            ({"LANG": "en_US.utf8"}, UTF8),
            ({"LANG": "ja_JP.UTF-8@cjkwide"}, UTF8),
            ({"LC_CTYPE": "UTF-8"}, UTF8),
            ({"LANG": "ja_JP.SJIS"}, CP932),
            ({"LANG": "ja_JP"}, CP932),
            ({"LC_ALL": "C", "LANG": "ja_JP.UTF-8"}, CP932),
            ({"LC_ALL": "", "LANG": "ja_JP.UTF-8"}, UTF8),
            ({"LC_CTYPE": "ja_JP.UTF-8", "LANG": "C"}, UTF8),
            ({"LC_MESSAGES": "ja_JP.UTF-8"}, CP932),
        ]
        windows = renban_run.is_windows_build(PROGRAM)
        if windows:
            # Code page 932 under a locale of each kind; wine's own libraries
            # (fontconfig) complain on standard error of names that aren't
            # a language's, as a bare UTF-8.
            cases = [({}, CP932), ({"LANG": "C.UTF-8"}, CP932)]
        with tempfile.TemporaryDirectory(prefix="renban-no-locales-") as no_locales:
            # No locale files can be found, as on a machine that never
            # generated ja_JP.UTF-8, or for a static program.
            for variables, charset in cases:
                with self.subTest(**variables):
                    screen, listed, _ = run(b"1 img 001 002 jpg 1\n", locale=variables,
                                            env={"LOCPATH": no_locales})
                    self.assertEqual(screen, texts(*MENU, *QUESTIONS[1], charset=charset)
                                     + confirmation(b"img001.jpg", b"img002.jpg", charset)
                                     + text("TEXT_DONE", charset=charset))
                    self.assertEqual(listed, url_list([b"img001.jpg", b"img002.jpg"]))

    def test_utf8_texts_around_answers_as_typed(self):
        if renban_run.is_windows_build(PROGRAM):
            self.skipTest("the Windows build shows code page 932 under any locale")
        utf8 = renban_run.UTF8_LOCALE
        part = "画像/".encode()
        screen, listed, status = run(b"2 " + part + b" 1 2 \xe3\x81\x82 jpg 1\n", locale=utf8)
        lines = [part + b"1\xe3\x81\x82.jpg", part + b"2\xe3\x81\x82.jpg"]
        self.assertEqual(screen, texts(*MENU, *QUESTIONS[2], charset=UTF8)
                         + confirmation(*lines, UTF8) + text("TEXT_DONE", charset=UTF8))
        self.assertEqual(listed, url_list(lines))
        self.assertEqual(status, 1)
        # The tests' refusals, in UTF-8.
        screen, listed, _ = run(b"1 p 100 99 j 1\n", locale=utf8)
        self.assertEqual(screen, texts(*MENU, *QUESTIONS[1], "ERR_DIGITS", "ERR_ORDER",
                                       charset=UTF8))
        self.assertEqual(listed, b"")
        # Widths count bytes: a full-width digit is three of them in UTF-8,
        # two in code page 932; and it is no digit: "１" counts as 0.
        screen, listed, _ = run("1 p １ 003 j 1\n".encode(), locale=utf8)
        self.assertEqual(screen, texts(*MENU, *QUESTIONS[1], charset=UTF8)
                         + confirmation("p１.j".encode(), b"p003.j", UTF8)
                         + text("TEXT_DONE", charset=UTF8))
        self.assertEqual(listed, url_list([b"p000.j", b"p001.j", b"p002.j", b"p003.j"]))
        screen, listed, _ = run("1 p １ 003 j 1\n".encode("cp932"))
        self.assertEqual(screen, texts(*MENU, *QUESTIONS[1], "ERR_DIGITS"))


if __name__ == "__main__":
    PROGRAM = renban_run.command(sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
