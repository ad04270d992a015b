"""Every call may fail: each system call that a run makes, kind by kind, and
each memory allocation, is made to fail in turn, and the run must still end
as the user's own runs end.

The system calls fail under strace's fault injection
(`-e inject=CALL:error=ERRNO:when=N`), with an error that the call really
returns, from the first call of each kind to one past the last. The
allocations fail through a library loaded into the program
(allocation_fails.cpp). Both count from the program's first own act,
which is to ignore SIGPIPE: what the dynamic loader and the C++ runtime do
before it is not the program's, and a run that fails there never starts.
A few kinds of call are never failed, each for the reason that LEFT_OUT
gives beside it, and under the sanitizers those of SANITIZERS_OWN, for the
reason given there.

Each run must end by itself with status 1 and nothing on standard error;
uho.txt holds whole lines that begin the run's list, or is absent, or is
left untouched where the run doesn't choose a format; the done text never
shows over an incomplete list; a failed write or close of the list shows
the write-failure text; a read that fails ends the run quietly, the screen
as far as it got. A run whose failure never strikes (one past the last
call) is the run without a failure, byte for byte; and so is a run whose
read or write of the screen is interrupted (EINTR) or finds its descriptor
not ready (EAGAIN) once, or whose write of the list is interrupted once:
the call is made again. Where write after write of the list is interrupted,
a stop ends the run, behind whole lines, and one that the run started with
ignored ends nothing.

Usage: failure_sweep_test.py [--allocation-fails LIBRARY] [--sanitized] STRACE PATH_TO_RENBAN
"""
import collections
import dataclasses
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import types
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import MENU, QUESTIONS, confirmation, text, texts, url_list  # noqa: E402
from sweep_holds import EARLIER_LIST, check_every_run  # noqa: E402

STRACE = None
PROGRAM = None
ALLOCATION_FAILS = None
SANITIZED = False

# The error each kind of call fails with: one that it really returns.
ERRORS = {
    "read": "EIO",
    "write": "EIO",
    "openat": "EACCES",
    "close": "EIO",
    "fcntl": "EBADF",
    "ioctl": "ENOTTY",
    "fstat": "EIO",
    "newfstatat": "EIO",
    "ftruncate": "EIO",
    "lseek": "ESPIPE",
    "poll": "ENOMEM",
    "rt_sigaction": "EINVAL",
    "rt_sigprocmask": "EINVAL",
    "mmap": "ENOMEM",
    "munmap": "ENOMEM",
    "mprotect": "ENOMEM",
    "futex": "EINVAL",
    "pipe2": "EMFILE",
}
# Kinds that the sweep always tries, even where a scenario's run makes none
# of them: a run that starts making one must not go untried.
ALWAYS_TRIED = ["read", "write", "openat", "close", "fcntl", "ioctl", "fstat", "newfstatat",
                "ftruncate", "lseek", "rt_sigaction", "mmap"]
# The kinds that the sweep never fails, and why.
LEFT_OUT = {
    # The kernel never fails it with an error: it hands back the old break,
    # and the C library's allocator crashes on the -1 that an injection
    # would hand it instead.
    "brk",
    # They never return on a real kernel, so a failure of theirs is no event
    # that a run can meet; what a C library does when one returns anyway
    # differs from release to release.
    "exit_group",
    "exit",
}
# Under the sanitizers, their runtime makes calls of its own in the midst of
# the program's: it maps memory for its allocator, and UBSan probes memory by
# writing it into a pipe. It stops the program with a report where one of
# them fails, by design: they are not the program's to survive. So those
# kinds are not failed there, and a call on a descriptor that the program
# never had is the runtime's.
SANITIZERS_OWN = {"mmap", "munmap", "mprotect", "madvise", "pipe2", "futex"}
PROGRAMS_DESCRIPTOR = re.compile(r"^[a-z_0-9]+\(([0-2]<|\d+<[^>]*/uho\.txt>|\d+</dev/null>|[^0-9])")
# The program's first own act, as strace shows it.
FIRST_ACT = re.compile(r"^rt_sigaction\(SIGPIPE, ")
CALL = re.compile(r"^(?:\d+ +)?([a-z_0-9]+)\(")

@dataclasses.dataclass
class Scenario:
    """A run that the sweep fails, with what it shows and leaves when nothing
    fails."""
    name: str
    answers: list  # typed chunk by chunk
    screen: bytes
    listed: bytes  # uho.txt afterwards; None where there is none
    # The list that the answers ask for, which every list the run leaves
    # must begin, where it differs from `listed`.
    whole_list: bytes = None
    # What the screen shows by the time of each read of the input: a read
    # that fails ends the run there.
    screens_at_reads: list = dataclasses.field(default_factory=lambda: [texts(*MENU)])
    one_by_one: bool = False  # each chunk typed once the program waits for it
    earlier_list: bool = False
    limit: int = None  # a file size limit
    output_closed: bool = False
    fifo: bool = False  # uho.txt a FIFO, read once the run has ended



def typed(*answers):
    return [answer + b"\n" for answer in answers]


def lines_within(lines, limit):
    """The whole lines of the list of `lines` that fit in `limit` bytes."""
    kept = url_list(lines)[:limit]
    return kept[:kept.rfind(b"\n") + 1]


def scenarios():
    long_list = [b"img%06d.jpg" % n for n in range(1, 400001)]
    cut_list = [b"img%06d.jpg" % n for n in range(1, 1000000)]
    fifo_list = [b"img%05d.jpg" % n for n in range(1, 3001)]
    format1_lines = url_list([b"img001.jpg", b"img002.jpg", b"img003.jpg"])
    format1_asked = texts(*MENU, *QUESTIONS[1]) + confirmation(b"img001.jpg", b"img003.jpg")
    format3 = [b"v", b"01", b"03", b"_", b"11", b"13", b"p", b"jpg"]
    return [
        Scenario("every answer at once", [b" ".join([b"3", *format3, b"1"]) + b"\n"],
                 texts(*MENU, *QUESTIONS[3]) + confirmation(b"v01_11p.jpg", b"v03_13p.jpg")
                 + text("TEXT_DONE"),
                 url_list([b"v01_11p.jpg", b"v02_12p.jpg", b"v03_13p.jpg"])),
        Scenario("answers fed one by one", typed(b"1", b"img", b"001", b"003", b"jpg", b"1"),
                 format1_asked + text("TEXT_DONE"), format1_lines,
                 screens_at_reads=[texts(*MENU, *QUESTIONS[1][:at]) for at in range(5)]
                 + [format1_asked], one_by_one=True),
        Scenario("a list of many blocks", typed(b"1 img 000001 400000 jpg 1"),
                 texts(*MENU, *QUESTIONS[1]) + confirmation(b"img000001.jpg", b"img400000.jpg")
                 + text("TEXT_DONE"), url_list(long_list)),
        Scenario("a refusal", typed(b"2 a 1 3 _b png 0"),
                 texts(*MENU, *QUESTIONS[2]) + confirmation(b"a1_b.png", b"a3_b.png"), b""),
        Scenario("a choice outside 1 to 3 over an earlier list", typed(b"4"), texts(*MENU),
                 EARLIER_LIST, earlier_list=True),
        # A file size limit stops the list inside a line, so that the cut
        # back to whole lines (fstat, ftruncate) is made and can fail too.
        Scenario("a list cut short by a file size limit", typed(b"1 img 000001 999999 jpg 1"),
                 texts(*MENU, *QUESTIONS[1]) + confirmation(b"img000001.jpg", b"img999999.jpg")
                 + text("TEXT_WRITE_FAILED"), lines_within(cut_list, 300007), url_list(cut_list),
                 limit=300007),
        # uho.txt a FIFO: the list, which fits in the pipe, goes there in
        # pieces of whole lines, the FIFO made non-blocking (fcntl) so that
        # no write waits with the stops held.
        Scenario("uho.txt a FIFO", typed(b"1 img 00001 03000 jpg 1"),
                 texts(*MENU, *QUESTIONS[1]) + confirmation(b"img00001.jpg", b"img03000.jpg")
                 + text("TEXT_DONE"), url_list(fifo_list), fifo=True),
        # Standard output closed is opened anew, which can fail too; the
        # list file must never take its number.
        Scenario("standard output closed", typed(b"1", b"img", b"001", b"003", b"jpg", b"1"),
                 b"", format1_lines, screens_at_reads=[b""] * 6, one_by_one=True,
                 output_closed=True),
    ]


class Run:
    """One run of a scenario in a fresh folder: the screen, the list (None
    when there is no uho.txt), the status and standard error."""

    def __init__(self, scenario, command, env=None, under_strace=False):
        self.under_strace = under_strace
        with tempfile.TemporaryDirectory(prefix="renban-sweep-") as folder:
            self.folder = folder
            if scenario.earlier_list:
                with open(os.path.join(folder, "uho.txt"), "wb") as file:
                    file.write(EARLIER_LIST)
            path = os.path.join(folder, "uho.txt")
            if scenario.fifo:
                os.mkfifo(path)
                # Open before the program opens it, so that its opening goes
                # through; read once the run has ended.
                reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
                try:
                    self.run(scenario, command, env)
                    self.listed = b""
                    while chunk := os.read(reader, 1 << 16):
                        self.listed += chunk
                finally:
                    os.close(reader)
                return
            self.run(scenario, command, env)
            self.listed = None
            if os.path.isfile(path):
                with open(path, "rb") as file:
                    self.listed = file.read()

    def run(self, scenario, command, env):
        launcher = []
        if scenario.limit:
            launcher += renban_run.limited(fsize=scenario.limit)
        if scenario.output_closed:
            launcher += renban_run.redirected(">&-")
        env, check_loaded = renban_run.marked_if_loaded(env, self.folder, PROGRAM)
        command, env = renban_run.launched(launcher, command, env)
        # A session of its own, so that a run that hangs is ended whole, the
        # program with strace.
        child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, cwd=self.folder,
                                 env=renban_run.program_environment(extra=env),
                                 start_new_session=True)
        out = {}
        readers = [threading.Thread(target=lambda name, stream: out.update({name: stream.read()}),
                                    args=(name, stream), daemon=True)
                   for name, stream in (("screen", child.stdout), ("errors", child.stderr))]
        for reader in readers:
            reader.start()
        try:
            for answer in scenario.answers:
                if scenario.one_by_one and \
                        not renban_run.waits_for_input(child, self.under_strace):
                    break
                child.stdin.write(answer)
                child.stdin.flush()
            child.stdin.close()
        except BrokenPipeError:
            pass  # the run ended before the rest was typed
        deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
        try:
            self.status = child.wait(timeout=renban_run.HANG_LIMIT_SECONDS)
            for reader in readers:
                reader.join(max(0, deadline - time.monotonic()))
                if reader.is_alive():
                    raise subprocess.TimeoutExpired(command, renban_run.HANG_LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
            raise AssertionError("still running: " + " ".join(command)) from None
        child.stdout.close()
        child.stderr.close()
        check_loaded()
        self.screen = out["screen"]
        self.errors = out["errors"].decode(errors="replace")


def traced_environment():
    """What a program traced by strace needs: a sanitized one runs without
    LeakSanitizer, which stops the program with ptrace of its own and can't
    while strace traces it, and without symbolizing a report, which starts a
    program of its own."""
    if not SANITIZED:
        return {}
    return {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0:symbolize=0"}


def traced(scenario, trace, *options):
    """A run under strace, which writes what it traces to `trace`. A
    sanitized program runs at fixed addresses: its runtime reads its memory
    map before the program's first act in as many pieces as the map's text
    takes, and where the addresses move, regions that lie side by side merge
    or not, the text grows or shrinks, and the count of calls before the
    first act, which the injections count from, moves with it."""
    fixed = ["setarch", "--addr-no-randomize"] if SANITIZED else []
    return Run(scenario, [*fixed, STRACE, "-f", "-qq", "-y", "-o", trace, *options, *PROGRAM],
               traced_environment(), under_strace=True)


def failing(scenario, folder, before, kind, error, number, *more):
    """A run in which the program's own call of `kind` numbered `number`
    fails with `error`, and the injections `more` as well; with strace's
    line of the first call that failed, or None where none did.

    strace counts calls from the start: `before` is how many of `kind` come
    before the program's first act in a run traced whole, which traced()
    keeps the same from run to run. Should a run make another count all the
    same, it is made again with its own."""
    trace = os.path.join(folder, "injected.trace")
    more_options = [option for injection in more for option in ("-e", f"inject={injection}")]
    # strace fails only calls that it traces.
    kinds = ",".join([kind, "rt_sigaction", *(injection.split(":")[0] for injection in more)])
    for _ in range(5):
        run = traced(scenario, trace, "-e", f"trace={kinds}",
                     "-e", f"inject={kind}:error={error}:when={before + number}", *more_options)
        struck, before_here = injected_call(trace, kind)
        if before_here == before:
            return run, struck
        before = before_here if before_here is not None else \
            calls_of_a_run(scenario, folder)[1][kind]
    raise AssertionError(f"the calls of {kind} before the program's first act never came to "
                         "the same count twice")


def the_sanitizers(struck):
    """Whether the call that failed is the sanitizer runtime's own."""
    return SANITIZED and not PROGRAMS_DESCRIPTOR.match(struck)


def calls_of_a_run(scenario, folder):
    """How many calls of each kind the run makes before its first own act
    and from it on; and which of its own reads (by number) read the input."""
    trace = os.path.join(folder, "whole.trace")
    run = traced(scenario, trace)
    before, own = collections.Counter(), collections.Counter()
    input_reads = []
    with open(trace) as file:
        counts = before
        for line in file:
            call = CALL.match(line)
            if not call:
                continue
            line = line[call.start(1):]
            if counts is before and FIRST_ACT.match(line):
                counts = own
            counts[call.group(1)] += 1
            if counts is own and line.startswith("read(0<"):
                input_reads.append(own["read"])
    assert own, "the program's first own act was never seen"
    # Answers typed one by one, each once the program waits for it, are read
    # one a read; read together, the sweep would fail no read between them.
    assert not scenario.one_by_one or len(input_reads) == len(scenario.answers), \
        f"the answers came in {len(input_reads)} reads, not one by one"
    return run, before, own, input_reads


class Sweep(unittest.TestCase):
    def check_run(self, scenario, run, what, struck=None, failed_read=None):
        """The holds of every run; `struck` is strace's line of the call that
        failed, where one did, and `failed_read` the number of the read of
        the input that failed for good, where one did."""
        with self.subTest(f"{scenario.name}: {what}"):
            # The close of a list left empty, after a refusal, loses nothing.
            list_write_failed = bool(
                struck and re.match(r"(write|close)\(\d+<[^>]*/uho\.txt>", struck)
                and done_or_failed(scenario.screen))
            check_every_run(self, run, scenario.whole_list or scenario.listed,
                            earlier_list=scenario.earlier_list,
                            cut_failed=bool(struck and struck.startswith("ftruncate(")),
                            list_write_failed=list_write_failed)
            if failed_read:
                # It ends the run quietly, there: no further text, and no
                # list beyond the empty one of a format chosen before.
                self.assertTrue(run.screen == scenario.screens_at_reads[failed_read - 1],
                                "a read that fails ends the run quietly, there")
                if scenario.fifo:
                    self.assertEqual(run.listed, b"", "nothing reached the FIFO")
                elif not scenario.earlier_list:
                    self.assertEqual(run.listed, None if failed_read == 1 else b"")

    def check_same(self, scenario, run, what):
        with self.subTest(f"{scenario.name}: {what}"):
            self.assertEqual(run.errors, "", "standard error")
            self.assertEqual(run.status, 1)
            self.assertTrue(run.screen == scenario.screen, "the screen differs")
            self.assertTrue(run.listed == scenario.listed, "the list differs")

    def test_every_system_call_fails_in_turn(self):
        figures = []
        for scenario in scenarios():
            with tempfile.TemporaryDirectory(prefix="renban-trace-") as folder:
                whole, before, own, input_reads = calls_of_a_run(scenario, folder)
                self.check_same(scenario, whole, "no call fails")
                kinds = sorted((set(own) | set(ALWAYS_TRIED)) - LEFT_OUT
                               - (SANITIZERS_OWN if SANITIZED else set()))
                unknown = [kind for kind in kinds if kind not in ERRORS]
                self.assertEqual(unknown, [], "kinds of call with no error to fail them with")
                runs = runtimes = 0
                for kind in kinds:
                    for number in range(1, own[kind] + 2):
                        run, struck = failing(scenario, folder, before[kind], kind,
                                              ERRORS[kind], number)
                        what = f"{kind} number {number} of {own[kind]} fails"
                        if number > own[kind]:
                            self.assertIsNone(struck, f"{what}: struck after the last")
                            self.check_same(scenario, run, what)
                        else:
                            self.assertIsNotNone(struck, f"{what}: never struck")
                            if the_sanitizers(struck):
                                runtimes += 1
                                continue
                            failed_read = (input_reads.index(number) + 1
                                           if kind == "read" and number in input_reads else None)
                            self.check_run(scenario, run, what, struck, failed_read)
                        runs += 1
                runtime = f" (and {runtimes} of the sanitizer's own calls)" if runtimes else ""
                figures.append(f"{scenario.name}: {runs} runs{runtime}; "
                               + ", ".join(f"{kind} {own[kind]}" for kind in kinds)
                               + f"; {sum(before.values())} calls before the first act")
        print("\n".join(figures), file=sys.stderr)

    def test_interrupted_and_not_ready_calls_are_made_again(self):
        """EINTR or EAGAIN once, at each read and each write: where the call
        is a read of the input or a write of the screen, EINTR at a write of
        the list, or EAGAIN at a write of a list into a FIFO, the run goes on
        as if nothing had happened.
        Where the wait for the descriptor to be ready fails as well, the read
        fails for good, and the write is dropped, or fails the list."""
        runs = 0
        for scenario in scenarios()[:2] + [scenario for scenario in scenarios() if scenario.fifo]:
            with tempfile.TemporaryDirectory(prefix="renban-trace-") as folder:
                _, before, own, input_reads = calls_of_a_run(scenario, folder)
                for kind in ("read", "write"):
                    for error, more in [("EINTR", []), ("EAGAIN", []),
                                        ("EAGAIN", ["poll:error=ENOMEM:when=1"])]:
                        for number in range(1, own[kind] + 1):
                            run, struck = failing(scenario, folder, before[kind], kind,
                                                  error, number, *more)
                            what = f"{kind} number {number} fails with {error}"
                            if more:
                                what += ", and so does the wait for it"
                            self.assertIsNotNone(struck, f"{what}: never struck")
                            if the_sanitizers(struck):
                                continue
                            on_console = re.match(r"(read\(0|write\(1)<", struck)
                            on_list = re.match(r"write\(\d+<[^>]*/uho\.txt>", struck)
                            waited_on = on_console or on_list and (error == "EINTR"
                                                                   or scenario.fifo)
                            if waited_on and not more:
                                self.check_same(scenario, run, what)
                            else:
                                failed_read = (input_reads.index(number) + 1
                                               if on_console and kind == "read" else None)
                                self.check_run(scenario, run, what, struck, failed_read)
                            runs += 1
        print(f"interrupted or not ready: {runs} runs", file=sys.stderr)

    def test_list_writes_interrupted_again_and_again(self):
        """A file system that answers write after write of the list with
        EINTR, from the third on: each is made again until a stop comes,
        which then ends the run, the list cut back to the whole lines of the
        blocks that arrived. A stop that whoever started the run had ignored
        ends nothing: the writes go on being made, and the list is whole."""
        scenario = next(scenario for scenario in scenarios()
                        if scenario.name == "a list of many blocks")
        asked = texts(*MENU, *QUESTIONS[1]) + confirmation(b"img000001.jpg", b"img400000.jpg")
        for stop, ignored, when in [(signal.SIGTERM, False, "3+"),
                                    (signal.SIGHUP, True, "3..20000")]:
            with self.subTest(signal.Signals(stop).name, ignored=ignored), \
                    tempfile.TemporaryDirectory(prefix="renban-trace-") as folder:
                run, sent = interrupted_again_and_again(folder, scenario, stop, ignored, when)
                self.assertEqual(run.errors, "")
                if ignored:
                    # strace times a call from its start: one begun after
                    # the stop was sent was made with the stop pending.
                    after = [line for line in run.trace if float(line.split()[1]) > sent]
                    self.assertGreater(len(after), 0, "no write was made with the stop pending")
                    self.check_same(scenario, run, "an ignored stop amid interrupted writes")
                    continue
                self.assertEqual(run.status, -stop)
                self.assertEqual(run.screen, asked)
                self.assertTrue(run.listed.endswith(b"\n")
                                and scenario.listed.startswith(run.listed),
                                "the list is not whole lines that begin it")
                self.assertGreater(len(run.listed), 0, "no block arrived before the writes "
                                   "were interrupted")

    def test_every_allocation_fails_in_turn(self):
        if not ALLOCATION_FAILS:
            self.skipTest("no library that fails allocations was given: it is loaded into "
                          "a plain dynamic build only, as a sanitizer's allocator comes before "
                          "it and a static program loads none")
        figures = []
        for scenario in scenarios():
            with tempfile.TemporaryDirectory(prefix="renban-allocations-") as folder:
                count_file = os.path.join(folder, "count")
                env = {"LD_PRELOAD": ALLOCATION_FAILS, "RENBAN_ALLOCATION_COUNT": count_file}
                whole = Run(scenario, PROGRAM, env)
                self.check_same(scenario, whole, "no allocation fails")
                with open(count_file) as file:
                    count = file.read().strip()
                self.assertNotEqual(count, "unseen", "the program's first own act was never seen")
                count = int(count)
                for number in range(1, count + 2):
                    run = Run(scenario, PROGRAM,
                              dict(env, RENBAN_FAILING_ALLOCATION=str(number)))
                    what = f"allocation number {number} of {count} fails"
                    if number > count:
                        self.check_same(scenario, run, what)
                    else:
                        self.check_run(scenario, run, what)
                figures.append(f"{scenario.name}: {count} allocations, {count + 1} runs")
        print("\n".join(figures), file=sys.stderr)


def interrupted_again_and_again(folder, scenario, stop, ignored, when):
    """A run of `scenario` whose writes of the list are interrupted (EINTR)
    at the numbers `when` (strace's expression): once 100 of them have been,
    `stop` is sent, which the run starts with `ignored` or at its default.
    Returns the run, with `trace`, strace's lines of the interrupted writes,
    each beginning with its time; and the time at which `stop` was sent."""
    path = os.path.join(folder, "uho.txt")
    # strace's -P strikes the calls on a path only once it exists, and only
    # given whole.
    open(path, "wb").close()
    trace = os.path.join(folder, "injected.trace")

    disposition = {"ignored": [stop]} if ignored else {"default": [stop]}
    # A session of its own, so that a run that hangs is ended whole, the
    # program with strace.
    child = subprocess.Popen(
        [*renban_run.with_signals(**disposition), STRACE, "-f", "-qq", "-y", "-ttt", "-o", trace,
         "-P", path, "-e", "trace=write", "-e", f"inject=write:error=EINTR:when={when}",
         *PROGRAM],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        cwd=folder, start_new_session=True,
        env=renban_run.program_environment(extra=traced_environment()))
    try:
        child.stdin.write(b"".join(scenario.answers))
        child.stdin.close()
        child.stdin = None
        deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
        while injected_writes(trace) < 100:
            assert time.monotonic() < deadline, "the list's writes never struck"
            assert child.poll() is None, "the run ended by itself"
            time.sleep(0.01)
        sent = time.time()
        os.kill(renban_run.program_process(child, under_strace=True), stop)
        screen, errors = child.communicate(timeout=renban_run.HANG_LIMIT_SECONDS)
    finally:
        if child.poll() is None:
            os.killpg(child.pid, signal.SIGKILL)
            child.communicate()
    with open(path, "rb") as file:
        listed = file.read()
    with open(trace) as file:
        interrupted = [line for line in file if "(INJECTED)" in line]
    return types.SimpleNamespace(status=child.returncode, screen=screen,
                                 errors=errors.decode(errors="replace"), listed=listed,
                                 trace=interrupted), sent


def done_or_failed(screen):
    """Whether the screen tells how the writing of a list went."""
    return text("TEXT_DONE") in screen or text("TEXT_WRITE_FAILED") in screen


def injected_writes(trace):
    """How many writes strace has failed so far."""
    try:
        with open(trace) as file:
            return sum(1 for line in file if "(INJECTED)" in line)
    except FileNotFoundError:
        return 0


def injected_call(trace, kind):
    """strace's line of the first call that an injection failed (or None),
    and how many calls of `kind` the run made before its first act (None
    where that never came)."""
    struck = None
    counted = 0
    first_act = False
    with open(trace) as file:
        for line in file:
            call = CALL.match(line)
            if not call:
                continue
            line = line[call.start(1):]
            first_act = first_act or bool(FIRST_ACT.match(line))
            if "(INJECTED)" in line and struck is None:
                struck = line
            if not first_act and call.group(1) == kind:
                counted += 1
    return struck, counted if first_act else None


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments[0] == "--allocation-fails":
        ALLOCATION_FAILS = os.path.abspath(arguments[1])
        arguments = arguments[2:]
    if arguments[0] == "--sanitized":
        SANITIZED = True
        arguments = arguments[1:]
    STRACE = arguments[0]
    PROGRAM = renban_run.command(arguments[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
