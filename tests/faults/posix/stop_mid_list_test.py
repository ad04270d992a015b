"""A run that is stopped while its list is written (Linux): by each signal
that the program holds while a block is written (SIGNALS), at every moment
of the table below. The run must end by that very signal, as a shell
expects of a stopped command, and uho.txt must hold whole lines that begin
the run's list: a stop never leaves half a URL for a downloader. Two
different stops inside one write end the run by the lower-numbered; a stop
that whoever started the run had blocked or ignored ends nothing.

The moments:
- inside the write of the first block, of one midway and of the last one
  (written at the close): a library loaded into the program
  (stop_mid_write.cpp) sends the signal once half of that write has
  reached the file, as the kernel ends a write part-way when a signal that
  ends the process comes. The signal must act right after that block,
  which must have arrived whole. Twice more with a fault: the rest of the
  write fails, so that the list is cut back to whole lines while the
  signal waits; and a release of the signals failed after the first block.
  A static program loads no library: strace, attached to it before it is
  told to write the list, holds it at the end of that write (delay_exit)
  while the test sends the signal, and lets it go once the signal is
  pending. The kernel never cuts a write short for a traced process, so
  there the run shows that the stop ends it behind that whole block, and
  which of two acts, but not that the write was held: the dynamic build
  of the same sources shows that, with the library. The two faults are
  the library's alone: the test builds, dynamic, run them in every preset;
- from outside, as a user does, while the list grows;
- uho.txt a FIFO whose reader has stopped reading, so that the program
  waits for it in the midst of a block: the signal must still end the run
  at once, and the reader, reading on, meets whole lines only. Of two, the
  first ends it.

Usage: stop_mid_list_test.py STRACE STOP_MID_WRITE_LIBRARY PATH_TO_RENBAN
"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import MENU, QUESTIONS, UTF8, confirmation, text, texts  # noqa: E402

PROGRAM = None
STOP_MID_WRITE = None
STRACE = None
# A static program, which loads no library.
STATIC = False

# Every signal whose default ends the process and that a program may block,
# but for the faults and for SIGPIPE and SIGXFSZ, which the program ignores;
# of the real-time ones, the first that the C library
# leaves to programs, one amid them and the last.
SIGNALS = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGABRT, signal.SIGUSR1,
           signal.SIGUSR2, signal.SIGALRM, signal.SIGTERM, signal.SIGSTKFLT, signal.SIGXCPU,
           signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO, signal.SIGPWR,
           signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX]
# Stops sent one after the other inside one write: each held signal alone,
# and two different ones, of which the lower-numbered must end the run.
SENT = [(stop,) for stop in SIGNALS] + [(signal.SIGTERM, signal.SIGINT),
                                        (signal.SIGRTMAX, signal.SIGUSR2)]


def name(stop):
    try:
        return signal.Signals(stop).name
    except ValueError:
        return f"SIGRTMIN+{stop - signal.SIGRTMIN}"


# Lines of 36 bytes with their line end: half a block ends inside a line.
PREFIX = b"http://example.com/p"
LINE_SIZE = len(PREFIX) + 10 + len(b".jpg\r\n")
LINES_A_BLOCK = renban_run.LIST_BLOCK_SIZE // LINE_SIZE


def answers(last):
    return b"1 %s 0000000001 %010d jpg 1\n" % (PREFIX, last)


def listed_lines(first, count):
    return b"".join(b"%s%010d.jpg\r\n" % (PREFIX, n) for n in range(first, first + count))


# 100,000 lines, 14 blocks; and 10^8, which no run here writes to its end.
SHORT_LIST = 100000
BLOCKS = -(-SHORT_LIST // LINES_A_BLOCK)
LONG_LIST = 100000000


class Run:
    """The program started in `folder` on `typed`, its screen and errors read
    as it goes; `env` is added to the environment, and `locale` is its locale
    (renban_run.program_environment()). It starts with the signals `blocked`
    blocked and no other, and those `ignored` ignored, every other stop at its
    default."""

    def __init__(self, folder, typed, env=None, blocked=(), ignored=(), locale=None, stop=None):
        # Whatever whoever runs the test ignores (a shell's background job
        # ignores SIGINT and SIGQUIT), the run starts with each stop at its
        # default but for those `ignored`; `blocked` is added to the test's
        # own mask, emptied as it starts.
        launcher = [*renban_run.limited(core=0),
                    *renban_run.with_signals(blocked, ignored,
                                             [stop for stop in SIGNALS if stop not in ignored])]
        self.held = None
        if stop and STATIC:
            # strace's -P strikes the calls on a path only once it exists.
            open(os.path.join(folder, "uho.txt"), "wb").close()
        elif stop:
            env = {**(env or {}), **stopped_mid_write(*stop)}
        env, self.check_loaded = renban_run.marked_if_loaded(env, folder, PROGRAM)
        command, env = renban_run.launched(launcher, PROGRAM, env)
        self.child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, cwd=folder,
                                      env=renban_run.program_environment(locale, env))
        self.out = {}
        self.readers = [threading.Thread(target=self.read, args=(name, stream), daemon=True)
                        for name, stream in (("screen", self.child.stdout),
                                             ("errors", self.child.stderr))]
        for reader in self.readers:
            reader.start()
        if stop and STATIC:
            # The confirmation is typed once strace holds the program.
            self.held = threading.Thread(target=stopped_in_held_write,
                                         args=(self.child, folder, typed, *stop), daemon=True)
            self.held.start()
            return
        self.child.stdin.write(typed)
        self.child.stdin.close()

    def read(self, name, stream):
        self.out[name] = stream.read()
        stream.close()

    def end(self):
        """Waits for the end of the run; gives its status."""
        try:
            status = self.child.wait(timeout=renban_run.HANG_LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.child.kill()
            self.child.wait()
            raise AssertionError("still running") from None
        for reader in self.readers:
            reader.join()
        self.check_loaded()
        if self.held:
            self.held.join()
            if self.held.failure:
                raise AssertionError(self.held.failure)
        return status

    def send_once_acted_on(self, stop):
        """Sends `stop`, and returns once the run has ended, or holds it: a
        next stop then comes after this one has, on a machine of any speed."""
        os.kill(self.child.pid, stop)
        deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
        while True:
            try:
                with open(f"/proc/{self.child.pid}/status") as file:
                    status = dict(line.split(":", 1) for line in file)
            except OSError:
                return
            if status["State"].split()[0] in ("Z", "X"):
                return
            bit = 1 << (stop - 1)
            if int(status["SigBlk"], 16) & bit and int(status["ShdPnd"], 16) & bit:
                return
            assert time.monotonic() < deadline, f"{name(stop)} never acted"
            time.sleep(0.001)

    def waits_for_its_reader(self):
        """Whether the program sleeps with nothing unread on its screen's
        pipe: with its input all given, only a full list can keep it."""
        return bool(renban_run.sleeping(self.child.pid)) and \
            renban_run.unread(self.child.pid, 1) == 0


def stopped_mid_write(write, stops):
    """The environment in which the write of the list numbered `write` is
    stopped midway by `stops`, sent in turn."""
    return {"LD_PRELOAD": STOP_MID_WRITE, "RENBAN_STOP_AT_WRITE": str(write),
            "RENBAN_STOP_SIGNALS": ",".join(str(int(stop)) for stop in stops)}


def stopped_in_held_write(child, folder, typed, write, stops):
    """For a static program, which loads no library: types all but the
    confirmation that ends `typed`, attaches strace to the program waiting
    for it, and types it; strace holds the program at the end of its write
    of the list numbered `write`, with the stops held as inside the write,
    and the test sends `stops` in turn. Once each is pending, strace lets
    the program go. No clock is involved: strace's hold outlasts any test.
    What went wrong is left in the thread's `failure`."""
    thread = threading.current_thread()
    thread.failure = None
    path = os.path.join(folder, "uho.txt")
    trace = os.path.join(folder, "held.trace")
    asked, confirmation = typed.rstrip(b"\n").rsplit(b" ", 1)
    child.stdin.write(asked + b" ")
    child.stdin.flush()
    if not renban_run.waits_for_input(child):
        thread.failure = "the run ended before its confirmation"
        return
    # strace tells that it has attached once it has also interrupted the
    # program, from which on every write is traced and counted; the tracer
    # that /proc names is set a moment before, and a write made in between
    # would move the count.
    tracer = subprocess.Popen(
        [STRACE, "-o", trace, "-p", str(child.pid), "-P", path, "-e", "trace=write",
         "-e", f"inject=write:delay_exit={renban_run.HANG_LIMIT_SECONDS * 2}s:when={write}"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
        if b"attached" not in tracer.stderr.readline() or tracer_of(child.pid) != tracer.pid:
            thread.failure = "strace never attached to the program"
            return
        child.stdin.write(confirmation + b"\n")
        child.stdin.close()
        while not held(child.pid, trace):
            if time.monotonic() > deadline or child.poll() is not None:
                thread.failure = "strace never held the write"
                return
            time.sleep(0.001)
        for stop in stops:
            os.kill(child.pid, stop)
        if not all(stop in pending_signals(child.pid) for stop in stops):
            thread.failure = "the stops are not pending in the held write"
    finally:
        # Interrupted, strace lets the program it attached to go on.
        tracer.send_signal(signal.SIGINT)
        _, complaint = tracer.communicate()
        if thread.failure and complaint:
            thread.failure += "; strace said: " + complaint.decode(errors="replace")


def tracer_of(pid):
    """The process that traces `pid`, or 0."""
    try:
        with open(f"/proc/{pid}/status") as status:
            return next(int(line.split()[1]) for line in status
                        if line.startswith("TracerPid:"))
    except (OSError, StopIteration):
        return 0


def held(pid, trace):
    """Whether strace holds the program at the end of the write it struck."""
    try:
        with open(trace) as file:
            lines = file.read().splitlines()
        with open(f"/proc/{pid}/stat") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return False
    return bool(lines) and lines[-1].endswith("(DELAYED)") and state == "t"


def pending_signals(pid):
    """The signals pending for the process, sent to it or to its thread."""
    pending = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(("SigPnd:", "ShdPnd:")):
                pending |= int(line.split()[1], 16)
    return {number for number in range(1, 65) if pending >> (number - 1) & 1}


def list_in(folder):
    with open(os.path.join(folder, "uho.txt"), "rb") as file:
        return file.read()


class StopMidList(unittest.TestCase):
    def check(self, run, status, stop, listed, whole=None):
        """The run ended by `stop`, with nothing on standard error and no
        done text; its list holds whole lines that begin the run's list, or
        exactly `whole`."""
        self.assertEqual(status, -stop, "the run must end by the signal")
        self.assertEqual(run.out["errors"], b"")
        self.assertNotIn(text("TEXT_DONE"), run.out["screen"])
        self.assertTrue(listed.endswith(b"\r\n"), f"the list ends inside a line: "
                        f"{listed[-60:]!r}")
        self.assertEqual(len(listed) % LINE_SIZE, 0, "lines of another length")
        self.assertTrue(listed == listed_lines(1, len(listed) // LINE_SIZE),
                        "the list is not the run's")
        if whole is not None:
            self.assertEqual(len(listed), len(whole), "the stopped block, whole, and no other")
            self.assertTrue(listed == whole)

    def test_stopped_inside_a_block(self):
        # (moment, write, faults, lines kept)
        moments = [
            ("the first block", 1, {}, LINES_A_BLOCK),
            ("a block midway", BLOCKS // 2, {}, BLOCKS // 2 * LINES_A_BLOCK),
            ("the last block, at the close", BLOCKS, {}, SHORT_LIST),
            # The write fails after the stop: the list is cut back to the
            # whole lines of the half that arrived before the stop acts.
            ("the first block, whose write then fails", 1, {"RENBAN_FAIL_AFTER_STOP": "1"},
             LINES_A_BLOCK * LINE_SIZE // 2 // LINE_SIZE),
            # A release of the stops that failed holds them only until the next.
            ("a block midway, after a release that failed", BLOCKS // 2,
             {"RENBAN_FAIL_RELEASE": "1"}, BLOCKS // 2 * LINES_A_BLOCK),
        ]
        for stops in SENT:
            for moment, write, faults, kept in moments:
                if faults and STATIC:
                    continue  # the library's faults: see the header
                with self.subTest(stops="+".join(map(name, stops)), moment=moment), \
                        tempfile.TemporaryDirectory(prefix="renban-stop-") as folder:
                    run = Run(folder, answers(SHORT_LIST), faults, stop=(write, stops))
                    status = run.end()
                    self.check(run, status, min(stops), list_in(folder), listed_lines(1, kept))

    def test_stopped_under_a_utf8_locale(self):
        # The screen up to the stop in UTF-8, and nothing after it.
        with tempfile.TemporaryDirectory(prefix="renban-stop-") as folder:
            run = Run(folder, answers(SHORT_LIST), stop=(2, [signal.SIGINT]),
                      locale=renban_run.UTF8_LOCALE)
            status = run.end()
            self.check(run, status, signal.SIGINT, list_in(folder),
                       listed_lines(1, 2 * LINES_A_BLOCK))
            self.assertEqual(run.out["screen"], texts(*MENU, *QUESTIONS[1], charset=UTF8)
                             + confirmation(listed_lines(1, 1)[:-2],
                                            listed_lines(SHORT_LIST, 1)[:-2], UTF8))

    def test_a_stop_that_whoever_started_it_blocked_or_ignored(self):
        # Sent inside a write, it ends nothing: the whole list is written.
        for stop in (signal.SIGHUP, signal.SIGRTMIN + 5):
            for started in ("blocked", "ignored"):
                with self.subTest(stop=name(stop), started=started), \
                        tempfile.TemporaryDirectory(prefix="renban-stop-") as folder:
                    run = Run(folder, answers(SHORT_LIST), stop=(BLOCKS // 2, [stop]),
                              **{started: [stop]})
                    self.assertEqual(run.end(), 1)
                    self.assertEqual(run.out["errors"], b"")
                    self.assertIn(text("TEXT_DONE"), run.out["screen"])
                    self.assertTrue(list_in(folder) == listed_lines(1, SHORT_LIST))

    def test_stopped_from_outside_as_the_list_grows(self):
        for stop in SIGNALS:
            with self.subTest(stop=name(stop)), \
                    tempfile.TemporaryDirectory(prefix="renban-stop-") as folder:
                path = os.path.join(folder, "uho.txt")
                run = Run(folder, answers(LONG_LIST))
                deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
                while not os.path.exists(path) or os.path.getsize(path) == 0:
                    self.assertLess(time.monotonic(), deadline, "the list never began")
                    time.sleep(0.001)
                os.kill(run.child.pid, stop)
                status = run.end()
                with open(path, "rb") as file:
                    listed = file.read()
                self.check(run, status, stop, listed)
                self.assertLess(len(listed), LONG_LIST * LINE_SIZE, "stopped")

    def test_stopped_while_waiting_for_the_reader_of_a_fifo(self):
        # Of two stops, the first to come ends the run: none is held.
        for stops in SENT:
            with self.subTest(stops="+".join(map(name, stops))), \
                    tempfile.TemporaryDirectory(prefix="renban-stop-") as folder:
                path = os.path.join(folder, "uho.txt")
                os.mkfifo(path)
                # Open before the program opens it, so that its opening goes
                # through; then nothing is read until the program waits.
                reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
                try:
                    run = Run(folder, answers(SHORT_LIST))
                    deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
                    while not (renban_run.bytes_in_pipe(reader) > 0 and run.waits_for_its_reader()):
                        self.assertLess(time.monotonic(), deadline, "it never waited")
                        time.sleep(0.001)
                    for stop in stops:
                        run.send_once_acted_on(stop)
                    status = run.end()
                    # The writer has gone: what the pipe holds, then the end.
                    os.set_blocking(reader, True)
                    listed = b""
                    while chunk := os.read(reader, 1 << 16):
                        listed += chunk
                finally:
                    os.close(reader)
                self.check(run, status, stops[0], listed)


if __name__ == "__main__":
    STRACE = sys.argv[1]
    STOP_MID_WRITE = os.path.abspath(sys.argv[2])
    PROGRAM = renban_run.command(sys.argv[3:])
    STATIC = renban_run.is_static(PROGRAM[-1])
    # The runs' masks are what they block and nothing more.
    signal.pthread_sigmask(signal.SIG_SETMASK, [])
    unittest.main(argv=sys.argv[:1], verbosity=2)
