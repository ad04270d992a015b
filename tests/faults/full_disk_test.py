"""The disk fills while the list is written: on a small filesystem of the
test's own (a 64 KiB tmpfs), the program shows the write-failure text, in
either character set of the texts, and no done text, and uho.txt keeps the
whole lines that fit, ending with CR LF.

Mounting needs root (CI runs as root). Where it is refused the test is
skipped, saying why.

Usage: full_disk_test.py [EMULATOR] PATH_TO_RENBAN
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import (CP932, MENU, QUESTIONS, UTF8, confirmation, text, texts,  # noqa: E402
                          url_list)

PROGRAM = None
DISK_SIZE = "64k"


class FullDisk(unittest.TestCase):
    def test_list_ends_with_a_whole_line(self):
        # 10^6 lines of 15 bytes: far more than the disk holds. The failure is
        # told in the texts' character set, UTF-8 under a UTF-8 locale on Linux.
        typed = b"1\nimg\n000001\n999999\njpg\n1\n"
        utf8 = CP932 if renban_run.is_windows_build(PROGRAM) else UTF8
        for locale, charset in [(None, CP932), (renban_run.UTF8_LOCALE, utf8)]:
            with self.subTest(locale=locale), \
                    tempfile.TemporaryDirectory(prefix="renban-full-") as folder:
                subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={DISK_SIZE}", "tmpfs",
                                folder], check=True)
                try:
                    screen, listed, status = renban_run.run(PROGRAM, typed, folder=folder,
                                                            locale=locale)
                finally:
                    subprocess.run(["umount", folder], check=True)
                self.assertEqual(screen, texts(*MENU, *QUESTIONS[1], charset=charset)
                                 + confirmation(b"img000001.jpg", b"img999999.jpg", charset)
                                 + text("TEXT_WRITE_FAILED", charset=charset))
                self.assertEqual(status, 1)
                print(f"uho.txt kept {len(listed)} bytes", file=sys.stderr)
                self.assertTrue(listed.endswith(b"\r\n"), listed[-40:])
                whole = url_list(b"img%06d.jpg" % n for n in range(1, len(listed) // 15 + 1))
                self.assertTrue(listed == whole, "not a prefix of the list")


def why_no_mount():
    """Why this process may not mount a filesystem; None where it may."""
    with tempfile.TemporaryDirectory(prefix="renban-mount-") as folder:
        try:
            tried = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4k", "tmpfs", folder],
                                   capture_output=True, text=True)
        except OSError as error:
            return str(error)
        if tried.returncode != 0:
            return (tried.stderr.strip().splitlines() or [f"status {tried.returncode}"])[0]
        subprocess.run(["umount", folder], check=True)
        return None


if __name__ == "__main__":
    PROGRAM = renban_run.command(sys.argv[1:])
    renban_run.run_tests_unless_refused("mount a tmpfs", why_no_mount())
