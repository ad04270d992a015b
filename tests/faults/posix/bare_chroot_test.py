"""Standard output closed where nothing can be opened to hold its number: in
a chroot with no /dev, whose root the user may pass through but not read,
the program runs as nobody. The list file must not take the number, or the
screen's prompts, written as each answer is waited for, would land in it.

Entering a chroot and becoming another user needs root (CI runs as root).
Where that is refused, the test is skipped, saying why.

Usage: bare_chroot_test.py PATH_TO_RENBAN
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import url_list  # noqa: E402

PROGRAM = None
# The user that the program runs as in the chroot: nobody.
UNPRIVILEGED = 65534


class BareChroot(unittest.TestCase):
    def test_closed_output(self):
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

    # Standard output is closed before the limit is set, which counts the
    # descriptors open; unshare, with no namespace of its own, only enters
    # the root, its folder and the user, with no supplementary group.
    command = [*renban_run.redirected(">&-"),
               *(renban_run.limited(nofile=descriptors) if descriptors else []),
               *entered(root), "/renban"]
    child = subprocess.Popen(command, stdin=subprocess.PIPE, stderr=subprocess.PIPE,
                             env={"LD_LIBRARY_PATH": libraries})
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


def entered(root, folder="/work"):
    """unshare's command that starts the next in the chroot at `root`, in
    its `folder`, as nobody."""
    return ["unshare", f"--root={root}", f"--wd={folder}", f"--setuid={UNPRIVILEGED}",
            f"--setgid={UNPRIVILEGED}"]


def why_no_chroot():
    """Why this process may not enter a chroot and become nobody; None where
    it may."""
    if os.geteuid() != 0:
        return "not root"
    tried = subprocess.run([*entered("/", "/"), "true"], capture_output=True, text=True)
    if tried.returncode != 0:
        return (tried.stderr.strip().splitlines() or [f"status {tried.returncode}"])[-1]
    return None


if __name__ == "__main__":
    PROGRAM = renban_run.command(sys.argv[1:])
    renban_run.run_tests_unless_refused("enter a chroot", why_no_chroot())
