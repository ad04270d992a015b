"""Drives the built program through a terminal the way a person does: each
answer is typed only once its prompt is on the screen. A prompt left in an
output buffer while the program waits for its answer never shows, and the
test fails.

Usage: terminal_test.py [EMULATOR] PATH_TO_RENBAN
"""
import os
import pty
import select
import subprocess
import sys
import tempfile
import time
import tty
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import MENU, QUESTIONS, UTF8, confirmation, text, texts, url_list  # noqa: E402

PROGRAM = None
# How long a prompt may take to show; far beyond what a working program needs.
PROMPT_LIMIT_SECONDS = 20


class Terminal:
    def __init__(self, folder, nonblocking=False, locale=None):
        self.master, slave = pty.openpty()
        # Raw: the screen gets the program's bytes unchanged, and typed bytes
        # reach the program without being echoed or turned into others.
        tty.setraw(slave)
        if nonblocking:
            # As a program that crashed may leave a terminal: a read with
            # nothing typed yet fails at once (EAGAIN) rather than waiting.
            os.set_blocking(slave, False)
        self.process = subprocess.Popen(PROGRAM, stdin=slave, stdout=slave, cwd=folder,
                                        env=renban_run.program_environment(locale))
        os.close(slave)
        self.screen = b""

    def wait_for(self, expected):
        """Reads the screen until it is exactly `expected` (all shown so far)."""
        deadline = time.monotonic() + PROMPT_LIMIT_SECONDS
        while self.screen != expected:
            if not expected.startswith(self.screen):
                raise AssertionError("screen went astray:\n%r\nexpected\n%r"
                                     % (self.screen, expected))
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.master], [], [], left)[0]:
                raise AssertionError("waited in vain for the screen to show\n%r\nit shows\n%r"
                                     % (expected, self.screen))
            try:
                self.screen += os.read(self.master, 4096)
            except OSError:  # the program has ended and closed the terminal
                raise AssertionError("program ended; the screen shows\n%r" % self.screen)

    def type(self, line):
        os.write(self.master, line + b"\n")

    def close(self, failed):
        """Returns the exit status; a program that failed the test is ended."""
        if failed:
            self.process.kill()
        status = self.process.wait(timeout=PROMPT_LIMIT_SECONDS)
        os.close(self.master)
        return status


class TypingAtThePrompts(unittest.TestCase):
    def run_dialogue(self, steps, closing, nonblocking=False, locale=None):
        """`steps` pairs what the screen shows next with the answer typed then."""
        with tempfile.TemporaryDirectory(prefix="renban-tty-") as folder:
            terminal = Terminal(folder, nonblocking, locale)
            try:
                shown = b""
                for expected, answer in steps:
                    shown += expected
                    terminal.wait_for(shown)
                    terminal.type(answer)
                terminal.wait_for(shown + closing)
            except BaseException:
                terminal.close(failed=True)
                raise
            status = terminal.close(failed=False)
            self.assertEqual(status, 1)
            with open(os.path.join(folder, "uho.txt"), "rb") as file:
                return file.read()

    def test_each_prompt_shows_before_its_answer_is_typed(self):
        prompts = QUESTIONS[3]
        answers = [b"v", b"01", b"03", b"_", b"11", b"13", b"p", b"jpg"]
        steps = [(texts(*MENU), b"3")]
        steps += [(text(prompt), answer) for prompt, answer in zip(prompts, answers)]
        steps.append((confirmation(b"v01_11p.jpg", b"v03_13p.jpg"), b"1"))
        for nonblocking in (False, True):
            with self.subTest("a terminal left non-blocking" if nonblocking else "a terminal"):
                listed = self.run_dialogue(steps, text("TEXT_DONE"), nonblocking)
                self.assertEqual(listed, url_list([b"v01_11p.jpg", b"v02_12p.jpg",
                                                   b"v03_13p.jpg"]))

    def test_empty_lines_are_skipped_without_asking_again(self):
        steps = [(texts(*MENU), b"1"), (text("ASK_PART"), b""), (b"", b"  "), (b"", b"img 001"),
                 (text("ASK_START") + text("ASK_END"), b"002"), (text("ASK_EXTENSION"), b"jpg"),
                 (confirmation(b"img001.jpg", b"img002.jpg"), b"0")]
        listed = self.run_dialogue(steps, b"")
        self.assertEqual(listed, b"")

    def test_each_format_at_a_utf8_terminal(self):
        """The texts in UTF-8 under a UTF-8 locale, and a Japanese part typed
        there reaches the screen and the list as typed."""
        part = "画像".encode()
        sessions = [
            (1, [part, b"08", b"10", b"jpg"],
             [part + b"08.jpg", part + b"09.jpg", part + b"10.jpg"]),
            (2, [b"a/", b"01", b"02", "_表".encode(), b"png"],
             [b"a/01_\xe8\xa1\xa8.png", b"a/02_\xe8\xa1\xa8.png"]),
            (3, [b"v", b"1", b"2", b"_", b"11", b"12", b"p", b"gif"],
             [b"v1_11p.gif", b"v2_12p.gif"]),
        ]
        for format_number, answers, lines in sessions:
            with self.subTest(format=format_number):
                steps = [(texts(*MENU, charset=UTF8), b"%d" % format_number)]
                steps += [(text(prompt, charset=UTF8), answer)
                          for prompt, answer in zip(QUESTIONS[format_number], answers)]
                steps.append((confirmation(lines[0], lines[-1], UTF8), b"1"))
                listed = self.run_dialogue(steps, text("TEXT_DONE", charset=UTF8),
                                           locale=renban_run.UTF8_LOCALE)
                self.assertEqual(listed, url_list(lines))


if __name__ == "__main__":
    PROGRAM = renban_run.command(sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
