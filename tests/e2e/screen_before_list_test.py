"""What the dialogue has shown is on the screen before the list's first line
is written (Linux, strace).

With every answer typed ahead on one line, the program never waits for
input after the menu, so nothing but the list's start makes it hand the
questions, the first and last URL and the confirmation question to the
screen. A long list would otherwise run behind a screen that shows only the
menu, and Ctrl+C in that time would lose the rest from view. strace shows
each write with the file it goes to: the bytes written to standard output
before the first write to uho.txt must be the whole dialogue up to and
including the confirmation question.

Usage: screen_before_list_test.py STRACE PATH_TO_RENBAN
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import MENU, QUESTIONS, confirmation, text, texts  # noqa: E402

STRACE = None
PROGRAM = None
# A write as strace shows it with -y: the descriptor, the file behind it and
# what the call returned.
WRITE = re.compile(r"^(?:\d+ +)?write\((\d+)<([^>]*)>, .* = (-?\d+)")

# Each format with all its answers on one line, confirmed: the first and last
# URL that they show.
RUNS = [
    (1, b"1 http://example.com/images/img 0000001 0100000 jpg 1",
     b"http://example.com/images/img0000001.jpg", b"http://example.com/images/img0100000.jpg"),
    (2, b"2 a 001 120 _b png 1", b"a001_b.png", b"a120_b.png"),
    (3, b"3 v 01 30 _ 11 40 p jpg 1", b"v01_11p.jpg", b"v30_40p.jpg"),
]


def shown_before_list(typed):
    """The run's whole screen, and the bytes written to standard output
    before the first write to uho.txt (None where uho.txt was never
    written)."""
    with tempfile.TemporaryDirectory(prefix="renban-flush-") as folder:
        trace = os.path.join(folder, "writes.trace")
        # A sanitized program runs without LeakSanitizer, which stops the
        # program with a ptrace of its own and can't while strace traces it;
        # other builds ignore the variable.
        leaks_off = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        env = renban_run.program_environment(extra={"ASAN_OPTIONS": leaks_off})
        run = subprocess.run([STRACE, "-f", "-qq", "-y", "-e", "trace=write", "-o", trace,
                              *PROGRAM], input=typed + b"\n", capture_output=True, cwd=folder,
                             env=env, timeout=renban_run.HANG_LIMIT_SECONDS)
        if run.stderr:
            raise AssertionError("standard error:\n" + run.stderr.decode(errors="replace"))
        screen_bytes = 0
        with open(trace) as file:
            for line in file:
                write = WRITE.match(line)
                if not write:
                    continue
                fd, path, written = write.groups()
                if path.endswith("/uho.txt"):
                    return run.stdout, screen_bytes
                if fd == "1":
                    screen_bytes += max(0, int(written))
        return run.stdout, None


class ScreenBeforeList(unittest.TestCase):
    def test_the_dialogue_shows_before_the_list_is_written(self):
        for format_number, typed, first, last in RUNS:
            with self.subTest(format=format_number):
                # The menu, every question, both URLs and the confirmation
                # question: 473 bytes for format 1 here, of which only the
                # menu's 168 reach the screen before the list where the rest
                # waits in the screen's buffer.
                dialogue = texts(*MENU, *QUESTIONS[format_number]) + confirmation(first, last)
                screen, before_list = shown_before_list(typed)
                self.assertEqual(screen, dialogue + text("TEXT_DONE"))
                self.assertIsNotNone(before_list, "no list was written")
                self.assertEqual(before_list, len(dialogue),
                                 "bytes on the screen before the list's first write")


if __name__ == "__main__":
    STRACE = sys.argv[1]
    PROGRAM = renban_run.command(sys.argv[2:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
