"""Runs the built program as a user does: answers piped in, a fresh working
folder for each run, and the bytes of the screen and of uho.txt compared whole.

Usage: end_to_end_test.py [--sanitized] [EMULATOR] PATH_TO_RENBAN
"""
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

import renban_run
from renban_texts import MENU, QUESTIONS, confirmation, text, texts, url_list

PROGRAM = None
SANITIZED = False
# The user that the program runs as in the chroot: nobody.
UNPRIVILEGED = 65534


def run(typed, prepare=None):
    return renban_run.run(PROGRAM, typed, prepare)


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

    def test_closed_output_in_a_bare_chroot(self):
        """Standard output closed where nothing can be opened to hold its
        number: no /dev, and a root that the user may pass through but not
        read. The list file must not take the number, or the screen's
        prompts, written as each answer is waited for, would land in it."""
        if renban_run.is_windows_build(PROGRAM):
            self.skipTest("a chroot is Linux's")
        if os.geteuid() != 0:
            self.skipTest("only root may enter a chroot and become another user")
        if SANITIZED:
            self.skipTest("the sanitizers' runtime reads /proc, which a bare chroot lacks")
        # With room for three descriptors only, not even a pipe can be made:
        # the stream is then never written.
        for what, descriptors in [("a pipe holds the number", None),
                                  ("no room for a pipe", 3)]:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="renban-chroot-") as root:
                self.assertEqual(run_in_bare_chroot(root, descriptors),
                                 url_list([b"img001.jpg", b"img002.jpg", b"img003.jpg"]))


def run_in_bare_chroot(root, descriptors):
    """Runs the program in a chroot at `root` as nobody, standard output
    closed, with at most `descriptors` open; feeds format 1 with img, 001,
    003 and jpg, confirmed, each answer once the program waits for it. Gives
    the list."""
    libraries = bare_root(root, PROGRAM[-1])
    work = os.path.join(root, "work")
    os.mkdir(work)
    os.chown(work, UNPRIVILEGED, UNPRIVILEGED)

    def enter():
        os.chroot(root)
        os.chdir("/work")
        os.setgroups([])
        os.setgid(UNPRIVILEGED)
        os.setuid(UNPRIVILEGED)
        os.close(1)
        if descriptors:
            resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
    child = subprocess.Popen(["/renban"], stdin=subprocess.PIPE, stderr=subprocess.PIPE,
                             preexec_fn=enter, env={"LD_LIBRARY_PATH": libraries})
    try:
        for answer in [b"1", b"img", b"001", b"003", b"jpg", b"1"]:
            assert renban_run.waits_for_input(child), f"ended before {answer}"
            child.stdin.write(answer + b"\n")
            child.stdin.flush()
        _, errors = child.communicate(timeout=renban_run.HANG_LIMIT_SECONDS)
    finally:
        child.kill()
        child.wait()
    assert child.returncode == 1, child.returncode
    assert errors == b"", errors
    with open(os.path.join(work, "uho.txt"), "rb") as file:
        return file.read()


def bare_root(root, program):
    """Fills `root` with the program, as /renban, and the libraries it loads,
    each at its own path, and nothing else; only its owner may read it.
    Gives the folders of the libraries, for the loader to search."""
    shutil.copy(program, os.path.join(root, "renban"))
    loaded = subprocess.run(["ldd", program], capture_output=True, text=True,
                            check=True).stdout
    folders = set()
    for library in re.findall(r"(/\S+) \(0x", loaded):
        inside = os.path.join(root, library.lstrip("/"))
        os.makedirs(os.path.dirname(inside), exist_ok=True)
        shutil.copy(library, inside)
        folders.add(os.path.dirname(library))
    os.chmod(root, 0o711)
    return ":".join(sorted(folders))


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments[0] == "--sanitized":
        SANITIZED = True
        arguments = arguments[1:]
    PROGRAM = renban_run.command(arguments)
    unittest.main(argv=sys.argv[:1], verbosity=2)
