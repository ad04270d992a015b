"""The Windows build on pipes in non-blocking mode (PIPE_NOWAIT), under wine:
an input pipe that holds nothing yet and an output pipe that has no room
answer at once that nothing moved, and the program must wait for them, as
it waits for any pipe, rather than take the end of its input or drop its
text. A parent of the test's own (nowait_pipe_parent.cpp) makes the
pipes and feeds the answers late, or reads the screen late.

Usage: nowait_pipe_test.py NOWAIT_PIPE_PARENT_EXE EMULATOR... RENBAN_EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import MENU, QUESTIONS, confirmation, text, texts, url_list  # noqa: E402
from wine_console import windows_path  # noqa: E402

PARENT = None
EMULATOR = None
RENBAN = None


class NonBlockingPipes(unittest.TestCase):
    def test_a_pipe_with_nothing_moved_yet_is_waited_on(self):
        for mode in ("input", "output"):
            with self.subTest(mode), tempfile.TemporaryDirectory(prefix="renban-nowait-") as folder:
                shutil.copy(RENBAN, folder)
                run = subprocess.run([*EMULATOR, windows_path(PARENT), mode,
                                      windows_path(os.path.join(folder, "renban.exe"))],
                                     input=b"1 img 001 003 jpg 1\r\n", capture_output=True,
                                     cwd=folder, timeout=renban_run.HANG_LIMIT_SECONDS)
                self.assertEqual(run.stderr, b"")
                self.assertEqual(run.stdout, texts(*MENU, *QUESTIONS[1])
                                 + confirmation(b"img001.jpg", b"img003.jpg") + text("TEXT_DONE"))
                self.assertEqual(run.returncode, 1)
                with open(os.path.join(folder, "uho.txt"), "rb") as file:
                    self.assertEqual(file.read(),
                                     url_list([b"img001.jpg", b"img002.jpg", b"img003.jpg"]))


if __name__ == "__main__":
    PARENT = os.path.abspath(sys.argv[1])
    *EMULATOR, RENBAN = renban_run.command(sys.argv[2:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
