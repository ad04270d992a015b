"""A command at a console of wine's, on a terminal of its own (tmux in the
C.UTF-8 locale), in a fresh folder that holds a copy of renban.exe: keys are
typed there and the screen is read as the user reads it.

Set EMULATOR (the command that runs wine) and RENBAN (the program copied into
each folder) before the first Console.
"""
import os
import shlex
import shutil
import subprocess
import tempfile
import termios
import time

import renban_run
from renban_texts import TEXTS

EMULATOR = None
RENBAN = None

# Large enough that no line of a run wraps and nothing scrolls off. Where a
# long line of double-byte characters wraps, wine's console can draw part of
# it twice on the terminal until the next key redraws the screen; the bytes
# it was given are right, the picture is not.
COLUMNS, ROWS = 1000, 60
UTF8 = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")


def shown(name, url=""):
    """A text as the screen shows it."""
    return TEXTS[name][0].replace("{url}", url)


def flat(screen):
    """The screen's characters in order, without the line ends and blanks
    that the terminal's width puts into long lines."""
    return "".join(screen.split())


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Console:
    """One command at a console of wine's, on a terminal of its own, in a
    fresh folder that holds a copy of renban.exe, as a download would, and
    `files`: names and their bytes. `environment` is added to the command's
    environment."""

    def __init__(self, *command, files=None, redirections="", environment=None):
        self.folder = tempfile.mkdtemp(prefix="renban-console-")
        shutil.copy(RENBAN, self.folder)
        for name, content in (files or {}).items():
            with open(os.path.join(self.folder, name), "wb") as file:
                file.write(content)
        self.socket = f"renban-test-{os.getpid()}-{time.monotonic_ns()}"
        settings = [f"{name}={value}" for name, value in (environment or {}).items()]
        line = " ".join(shlex.quote(word) for word in ["env", *settings, *EMULATOR, *command]) \
            + redirections
        # wine leaves the terminal's signal keys on: Ctrl+C reaches the
        # program as the console's Ctrl+C, but Ctrl+Z would stop wine, where
        # a Windows console passes it on as a key. The terminal is told to do
        # the same. It stays when the command ends, showing how it ended.
        self.tmux("new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS), "-c", self.folder,
                  f'stty susp undef; {line}; echo "[exit $?]"; exec sleep 3600')
        self.terminal = self.tmux("display-message", "-p", "#{pane_tty}").strip()

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-u", "-f", "/dev/null", "-L", self.socket, *arguments],
                              env=UTF8, check=True, capture_output=True,
                              text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-J", "-S", "-")

    def wait_until(self, condition, what):
        """Waits until `condition()` holds; fails with `what` and the screen
        if it never does."""
        deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError(f"{what}\nscreen:\n{self.screen()}")
            time.sleep(0.1)

    def wait_for(self, text):
        """Waits until the screen shows `text` (possibly wrapped)."""
        self.wait_until(lambda: flat(text) in flat(self.screen()), f"never shown: {text}")

    def takes_keys(self):
        """Whether wine's console has the terminal hand it each key as it
        comes, which it asks for at the program's first read of the console,
        out of line mode, without echo and with Enter left as it is. Until
        then the terminal gathers a line and shows it itself, and turns
        Enter into a line feed, which ends no line for the console; the
        program's first text may already show, the sooner the busier the
        machine."""
        descriptor = os.open(self.terminal, os.O_RDONLY | os.O_NOCTTY)
        try:
            return not termios.tcgetattr(descriptor)[3] & termios.ICANON
        finally:
            os.close(descriptor)

    def type(self, line, enters=1):
        """Types `line`, then Enter, `enters` times at once, once wine's
        console takes the keys (or the command has ended); Ctrl+Z in the
        line is typed as the key."""
        self.wait_until(lambda: self.takes_keys() or "[exit" in self.screen(),
                        "wine's console never took the keys")
        for at, text in enumerate(line.split("\x1a")):
            if at > 0:
                self.tmux("send-keys", "C-z")
            if text:
                self.tmux("send-keys", "-l", text)
        self.tmux("send-keys", *["Enter"] * enters)

    def press(self, key):
        """Presses `key` at once: after a `type`, or a key that the terminal
        passes on in line mode too (Ctrl+C)."""
        self.tmux("send-keys", key)

    def list_file(self):
        path = os.path.join(self.folder, "uho.txt")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as file:
            return file.read()

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)
