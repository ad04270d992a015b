"""Every call may fail, on Windows too: a fault build of renban.exe (the
program's own objects, linked with import_faults.cpp through ld's
--wrap) fails each call of the system and the C runtime that a run makes,
kind by kind, from the first to one past the last, counted from `main` on.
ReadFile and WriteFile also answer oddly but truly, each in runs of their
own: ERROR_MORE_DATA with the bytes delivered (a message-mode pipe), and a
count of bytes written past the size asked (a console host after a write
held up by a selection), where the run must be the run without a failure:
the same screen, the same list, the same calls; and ERROR_NO_DATA with
nothing read, and success with nothing written (a pipe in non-blocking
mode, its writer yet to write, its reader behind), where it must be that
run with one wait and one call more; at the console or into a file, a
write that takes nothing has failed: neither made again nor waited for.

A console event (Ctrl+C, Ctrl+Break, the window closed) comes in the midst
of a write of the list, half of it written: the run must end by it, its
list the blocks written up to and including that one, whole.

Every run must end by itself with status 1 and nothing on standard error
(no runtime's text, no fault); uho.txt holds whole lines that begin the
run's list, or is absent, or is left untouched where the run chooses no
format; the done text shows only over the whole list; a failed write or
close of the list shows the write-failure text; a failed read of the input
ends the run quietly, there.

The runs: piped (a list of many blocks, format 3, a refusal, a choice
outside 1 to 3 over an earlier list, and a disk that fills, whose cut back
to whole lines can fail too); and at wine's console, the answers typed
there: shared with cmd between two probes of the console's code pages,
which must show the same pages after as before (only where the very call
that puts a page back fails may that page stay), and with a console of
renban's own, where the run ends waiting for a key; and a refusal with its
screen into a file.

Usage: import_sweep_test.py --nm NM --objects OBJECT... --probe PROBE_EXE
                            -- EMULATOR... FAULT_EXE
"""
import collections
import contextlib
import dataclasses
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import renban_run  # noqa: E402
import wine_console  # noqa: E402
from renban_texts import MENU, QUESTIONS, confirmation, text, texts, url_list  # noqa: E402
from sweep_holds import EARLIER_LIST, check_every_run  # noqa: E402
from wine_console import Console, flat, shown, windows_path  # noqa: E402

NM = None
OBJECTS = []
PROBE = None
EMULATOR = []
FAULT_EXE = None
# The table of the calls that the program's objects make.
WRAPPED_CALLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wrapped_calls.def")


def wrapped_calls():
    """Each kind of call that the fault library can fail, with what its
    failure gives, and the calls that can't fail."""
    kinds, cannot_fail = {}, set()
    with open(WRAPPED_CALLS) as file:
        for line in file:
            failing = re.match(r'FAILING_(?:IMPORT|FUNCTION)\((\w+),.*"(.*)"\)$', line)
            unfailing = re.match(r"UNFAILING\((\w+)\)$", line)
            if failing:
                kinds[failing.group(1)] = failing.group(2)
            elif unfailing:
                cannot_fail.add(unfailing.group(1))
    return kinds, cannot_fail


KINDS, CANNOT_FAIL = wrapped_calls()
# Tried in every scenario, made by its run or not: a run that starts making
# one must not go untried.
ALWAYS_TRIED = ["ReadFile", "WriteFile", "GetStdHandle", "GetConsoleMode", "fopen", "fwrite",
                "fflush", "fclose", "setvbuf", "malloc"]
ODD_ANSWERS = [("ReadFile", "more_data"), ("WriteFile", "past_size")]
# Odd answers after which the call is made again, once a wait is over: a pipe
# in non-blocking mode. The console is no such pipe: there a write that takes
# nothing has failed.
MADE_AGAIN = [("ReadFile", "no_data"), ("WriteFile", "nothing_written")]
FAILED_AT_THE_CONSOLE = [("WriteFile", "nothing_written")]
# The C++ runtime's own names, which reach the system only through the
# functions of the table.
CXX_RUNTIME = re.compile(r"^(_Z|__cxa_|__gxx_|_Unwind_|__gnu_|__emutls_|___chkstk|__chkstk)")

# The status of a process that a console event ended, as wine passes it on:
# the low byte of STATUS_CONTROL_C_EXIT.
ENDED_BY_CONSOLE_EVENT = 0xC000013A & 0xFF


@dataclasses.dataclass
class Scenario:
    """A piped run that the sweep fails: its answers, with what it shows and
    leaves when nothing fails (None where only the holds are known)."""
    name: str
    typed: bytes
    screen: bytes
    listed: bytes
    whole_list: bytes  # the list that the answers ask for
    earlier_list: bool = False
    injected: str = ""  # failures of every run of the scenario


def piped_scenarios():
    many = [b"img%06d.jpg" % n for n in range(1, 60001)]
    format3 = [b"v01_11p.jpg", b"v02_12p.jpg", b"v03_13p.jpg"]
    # Lines of 19 bytes: a block holds an odd number of them, so that half a
    # block ends inside a line.
    filling = [b"photo%08d.jpg" % n for n in range(1, 40001)]
    return [
        Scenario("a list of many blocks", b"1 img 000001 060000 jpg 1\n",
                 texts(*MENU, *QUESTIONS[1]) + confirmation(many[0], many[-1])
                 + text("TEXT_DONE"), url_list(many), url_list(many)),
        Scenario("format 3", b"3 v 01 03 _ 11 13 p jpg 1\n",
                 texts(*MENU, *QUESTIONS[3]) + confirmation(format3[0], format3[-1])
                 + text("TEXT_DONE"), url_list(format3), url_list(format3)),
        Scenario("a refusal", b"2 a 1 3 _b png 0\n",
                 texts(*MENU, *QUESTIONS[2]) + confirmation(b"a1_b.png", b"a3_b.png"), b"",
                 url_list([b"a1_b.png", b"a2_b.png", b"a3_b.png"])),
        Scenario("a choice outside 1 to 3 over an earlier list", b"4\n", texts(*MENU),
                 EARLIER_LIST, EARLIER_LIST, earlier_list=True),
        # The second block's write stops halfway, inside a line: the list is
        # cut back to whole lines (_filelengthi64, _chsize_s), which can fail.
        Scenario("a disk that fills", b"1 photo 00000001 00040000 jpg 1\n",
                 texts(*MENU, *QUESTIONS[1]) + confirmation(filling[0], filling[-1])
                 + text("TEXT_WRITE_FAILED"), None, url_list(filling), injected="fwrite:2"),
    ]


class Outcome:
    """What a run left: screen, list (None where there is no uho.txt),
    status, standard error, the calls it made by kind, and the injections
    that struck ({kind: number})."""

    def __init__(self, screen, listed, status, errors, counts_file):
        self.screen, self.listed, self.status, self.errors = screen, listed, status, errors
        self.counts, self.struck = collections.Counter(), {}
        if os.path.exists(counts_file):
            with open(counts_file) as file:
                for line in file:
                    words = line.split()
                    if words[0] == "struck":
                        self.struck[words[1]] = int(words[2])
                    else:
                        self.counts[words[0]] = int(words[1])


def made_again(kind):
    """The calls that a call of `kind` made again after a wait adds."""
    return collections.Counter({kind: 1, "Sleep": 1} if kind else {})


def injections(*items):
    return ",".join(item for item in items if item)


def piped_run(scenario, failing="", screen_in_a_file=False):
    """A run on pipes; with `screen_in_a_file`, its standard output a file."""
    with tempfile.TemporaryDirectory(prefix="renban-imports-") as folder:
        if scenario.earlier_list:
            with open(os.path.join(folder, "uho.txt"), "wb") as file:
                file.write(EARLIER_LIST)
        counts = os.path.join(folder, "counts.txt")
        env = dict(os.environ, RENBAN_CALL_COUNTS=windows_path(counts),
                   RENBAN_FAILING_CALLS=injections(scenario.injected, failing))
        screen_path = os.path.join(folder, "screen.txt")
        with (open(screen_path, "wb") if screen_in_a_file
              else contextlib.nullcontext(subprocess.PIPE)) as output:
            # A session of its own, so that a run that hangs is ended whole.
            child = subprocess.Popen([*EMULATOR, FAULT_EXE], stdin=subprocess.PIPE,
                                     stdout=output, stderr=subprocess.PIPE, cwd=folder, env=env,
                                     start_new_session=True)
            try:
                screen, errors = child.communicate(scenario.typed,
                                                   timeout=renban_run.HANG_LIMIT_SECONDS)
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
                raise AssertionError(f"{scenario.name}, {failing}: still running") from None
        if screen_in_a_file:
            with open(screen_path, "rb") as file:
                screen = file.read()
        path = os.path.join(folder, "uho.txt")
        listed = None
        if os.path.isfile(path):
            with open(path, "rb") as file:
                listed = file.read()
        return Outcome(screen, listed, child.returncode, errors.decode(errors="replace"), counts)


def sweep(clean, tried):
    """The runs of a sweep over the calls that `clean` made: (kind, number,
    answer), each call failed in turn and one past the last, then each read
    and write answered oddly."""
    for kind in sorted(set(clean.counts) | set(tried)):
        for number in range(1, clean.counts[kind] + 2):
            yield kind, number, None
    for kind, answer in ODD_ANSWERS + MADE_AGAIN:
        for number in range(1, clean.counts[kind] + 1):
            yield kind, number, answer


class ImportSweep(unittest.TestCase):
    def test_every_import_of_the_program_can_be_failed(self):
        """Every function of the system or the C runtime that the program's
        objects call is one that the sweep fails, or one that can't fail."""
        undefined = subprocess.run([NM, "-u", *OBJECTS], capture_output=True, text=True,
                                   check=True).stdout.split()
        called = {name.removeprefix("__imp_") for name in undefined
                  if name not in ("U",) and not name.endswith(":") and not CXX_RUNTIME.match(name)}
        self.assertEqual(sorted(called - set(KINDS) - CANNOT_FAIL), [],
                         "called by the program, with no row in wrapped_calls.def")

    def check_holds(self, scenario, run, what, kind=None):
        with self.subTest(f"{scenario.name}: {what}"):
            self.assertEqual(set(run.counts) - set(KINDS), set(), "kinds the sweep doesn't know")
            # The close of a list left empty, after a refusal, loses nothing.
            list_write_failed = (kind in ("fwrite", "fflush", "fclose") and kind in run.struck
                                 and scenario.listed != b"" and not scenario.earlier_list)
            check_every_run(self, run, scenario.whole_list, earlier_list=scenario.earlier_list,
                            cut_failed=kind == "_chsize_s", list_write_failed=list_write_failed)
            if kind == "ReadFile" and "ReadFile" in run.struck:
                self.assertTrue(run.screen == texts(*MENU), "a failed read ends the run there")
                if not scenario.earlier_list:
                    self.assertIsNone(run.listed)

    def check_same(self, scenario, run, clean, what, again=None):
        """`run` is `clean`; where the call of kind `again` was made again
        after a wait, with that call and the wait more."""
        with self.subTest(f"{scenario.name}: {what}"):
            self.assertEqual(run.errors, "", "standard error")
            self.assertEqual(run.status, 1)
            self.assertTrue(run.screen == clean.screen, "the screen differs")
            self.assertTrue(run.listed == clean.listed, "the list differs")
            self.assertEqual(run.counts, clean.counts + made_again(again), "the calls differ")

    def swept(self, scenario, clean, run_failing, same, holds, tried=(), failed_answers=()):
        """Fails each call that `clean` made in turn, and one past the last of
        each kind, then answers each read and write oddly: `run_failing(failing)`
        makes a run, judged by `same(run, what, again)` where it must be the
        clean run (with the call of kind `again` made again), else by
        `holds(run, what, kind, number)`; the odd answers in `failed_answers`
        are failures, which must make the clean run's calls, neither made
        again nor waited on, and hold. Gives the scenario's figures."""
        runs = collections.Counter()
        for kind, number, answer in sweep(clean, tried):
            run = run_failing(f"{kind}:{number}" + (f":{answer}" if answer else ""))
            what = (f"{kind} number {number} of {clean.counts[kind]} "
                    + (f"answers {answer}" if answer else f"fails ({KINDS[kind]})"))
            if (kind, answer) in failed_answers:
                with self.subTest(f"{scenario.name}: {what}, its calls"):
                    self.assertEqual(run.counts, clean.counts, "made again or waited on")
                holds(run, what, kind, number)
            elif answer or number > clean.counts[kind]:
                same(run, what, kind if (kind, answer) in MADE_AGAIN else None)
            else:
                # wine that fails to start ends with status 1 too, as every
                # run does here: no call counted tells it apart.
                self.assertEqual(run.struck.get(kind), number,
                                 f"{what}: never struck (status {run.status}, a screen "
                                 f"{len(run.screen)} long, {sum(run.counts.values())} "
                                 "calls counted)")
                holds(run, what, kind, number)
            runs[answer or "fails"] += 1
        return (f"{scenario.name}: {sum(runs.values())} runs ({runs['fails']} failing, "
                f"{runs['more_data']} more data, {runs['past_size']} past the size, "
                f"{runs['no_data'] + runs['nothing_written']} nothing moved); "
                + ", ".join(f"{kind} {count}" for kind, count in sorted(clean.counts.items())))

    def test_a_file_that_takes_nothing_has_failed(self):
        """Standard output a file, a write that takes nothing is not waited
        on as a pipe's would be: its text is dropped, and the run goes on.
        The first write is the menu's, made before the first answer is read."""
        refusal = next(s for s in piped_scenarios() if s.name == "a refusal")
        clean = piped_run(refusal, screen_in_a_file=True)
        self.assertTrue(clean.screen == refusal.screen)
        run = piped_run(refusal, "WriteFile:1:nothing_written", screen_in_a_file=True)
        self.assertEqual(run.errors, "", "standard error")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.counts, clean.counts, "made again or waited on")
        self.assertTrue(run.screen == clean.screen.removeprefix(texts(*MENU)),
                        "the menu dropped, and only that")

    def test_a_console_event_mid_list_leaves_whole_lines(self):
        """Lines of 19 bytes, so that a block holds an odd number of them and
        half a block ends inside a line; three blocks, the last written at
        the close."""
        lines = [b"photo%08d.jpg" % n for n in range(1, 40002)]
        lines_a_block = renban_run.LIST_BLOCK_SIZE // 19
        scenario = Scenario("a console event", b"1 photo 00000001 00040001 jpg 1\n", None, None,
                            url_list(lines))
        writes = piped_run(scenario).counts["fwrite"]
        self.assertEqual(writes, 3)
        for event in ("ctrl_c", "ctrl_break", "close"):
            for moment, number in [("the first block", 1), ("the last block, at the close", 3)]:
                with self.subTest(event=event, moment=moment):
                    run = piped_run(scenario, f"fwrite:{number}:{event}")
                    self.assertEqual(run.errors, "", "standard error")
                    self.assertEqual(run.status, ENDED_BY_CONSOLE_EVENT, "ended by the event")
                    self.assertNotIn(text("TEXT_DONE"), run.screen)
                    kept = url_list(lines[:number * lines_a_block])
                    self.assertTrue(run.listed.endswith(b"\r\n"), "the list ends inside a line")
                    self.assertEqual(len(run.listed), len(kept),
                                     "the block of the event, whole, and no other")
                    self.assertTrue(run.listed == kept)

    def test_every_call_fails_in_turn_piped(self):
        figures = []
        started = time.monotonic()
        for scenario in piped_scenarios():
            clean = piped_run(scenario)
            self.check_holds(scenario, clean, "no call fails")
            self.assertTrue(clean.screen == scenario.screen, f"{scenario.name}: the screen")
            if scenario.listed is not None:
                self.assertTrue(clean.listed == scenario.listed, f"{scenario.name}: the list")
            else:
                self.assertTrue(clean.listed, f"{scenario.name}: the list begun")
            figures.append(self.swept(
                scenario, clean, lambda failing: piped_run(scenario, failing),
                lambda run, what, again: self.check_same(scenario, run, clean, what, again),
                lambda run, what, kind, _: self.check_holds(scenario, run, what, kind),
                ALWAYS_TRIED))
        figures.append(f"piped: {time.monotonic() - started:.0f} s")
        print("\n".join(figures), file=sys.stderr)

    def test_every_call_fails_in_turn_at_the_console(self):
        figures = []
        started = time.monotonic()
        for scenario in console_scenarios():
            clean = console_run(scenario)
            self.check_at_console(scenario, clean, "no call fails")
            self.assertIn(flat(scenario.ends_with), flat(clean.screen), scenario.name)
            figures.append(self.swept(
                scenario, clean, lambda failing: console_run(scenario, failing),
                lambda run, what, again: self.check_same_at_console(scenario, run, clean, what,
                                                                    again),
                lambda run, what, kind, number: self.check_at_console(scenario, run, what, kind,
                                                                       number, clean),
                failed_answers=FAILED_AT_THE_CONSOLE))
        figures.append(f"at the console: {time.monotonic() - started:.0f} s")
        print("\n".join(figures), file=sys.stderr)

    def check_at_console(self, scenario, run, what, kind=None, number=None, clean=None):
        with self.subTest(f"{scenario.name}: {what}"):
            self.assertEqual(run.errors, b"", "standard error")
            self.assertEqual(run.status, 1)
            self.assertEqual(set(run.counts) - set(KINDS), set(), "kinds the sweep doesn't know")
            screen = flat(run.screen)
            done = flat(shown("TEXT_DONE")) in screen
            if run.listed is not None:
                self.assertTrue(scenario.whole_list.startswith(run.listed),
                                "the list is not the run's")
            if done:
                self.assertTrue(run.listed == scenario.whole_list, "done over an incomplete list")
            if kind in ("fwrite", "fflush", "fclose") and scenario.whole_list:
                self.assertIn(flat(shown("TEXT_WRITE_FAILED")), screen, "a failed write or "
                              "close of the list must show the write-failure text")
                self.assertFalse(done)
            if scenario.shared:
                before, after = run.code_pages
                # Only where the call that puts a page back fails, as the last
                # call of its kind, may that page stay at 932.
                puts_back = {"SetConsoleOutputCP": 0, "SetConsoleCP": 1}
                if kind in puts_back and number == clean.counts[kind] and number > 1:
                    at = puts_back[kind]
                    self.assertEqual(after[at], "932")
                    after = tuple(before[i] if i == at else after[i] for i in range(2))
                self.assertEqual(before, after, "the code pages after the run")

    def check_same_at_console(self, scenario, run, clean, what, again=None):
        with self.subTest(f"{scenario.name}: {what}"):
            self.assertEqual(run.errors, b"", "standard error")
            self.assertEqual(run.status, 1)
            self.assertEqual(drawn_once(scenario, run.screen), drawn_once(scenario, clean.screen),
                             "the screen differs")
            self.assertTrue(run.listed == clean.listed, "the list differs")
            self.assertEqual(run.counts, clean.counts + made_again(again), "the calls differ")
            if scenario.shared:
                self.assertEqual(run.code_pages, clean.code_pages)


@dataclasses.dataclass
class ConsoleScenario:
    """A run at wine's console, each answer typed there on its line once its
    question shows: a console delivers one line a read."""
    name: str
    answers: list
    prompts: list  # the question that each answer answers
    shared: bool  # with cmd, between two probes; else a console of its own
    ends_with: str  # what the screen shows last, when nothing fails
    whole_list: bytes


def console_scenarios():
    return [
        ConsoleScenario("shared with cmd", ["1", "img", "001", "003", "jpg", "1"],
                        ["TEXT_MENU_PROMPT", *QUESTIONS[1], "ASK_CONFIRM"], True,
                        shown("TEXT_DONE"),
                        url_list([b"img001.jpg", b"img002.jpg", b"img003.jpg"])),
        ConsoleScenario("a console of its own", ["1", "img", "5", "12", "jpg"],
                        ["TEXT_MENU_PROMPT", *QUESTIONS[1]], False,
                        shown("ERR_DIGITS") + shown("TEXT_PRESS_KEY"), b""),
    ]


def drawn_once(scenario, screen):
    """The screen's characters, each answer shown once behind its question:
    wine's console may draw the echo of what is typed twice while the
    program's text arrives, where the bytes it was given are the same."""
    screen = flat(screen)
    for prompt, answer in zip(scenario.prompts, scenario.answers):
        asked = re.escape(flat(shown(prompt)))
        screen = re.sub(f"({asked})(?:{re.escape(answer)})+", rf"\g<1>{answer}", screen)
    return screen


def waits_for_answer(console, prompt, ended, reads_ended):
    """Waits until the screen ends with `prompt`; or, where a failure has
    kept the prompt from the screen, until the program waits in a read of
    its input (RENBAN_READS), once more than `reads_ended` reads have
    returned: not in the read that takes the answer before. Each answer
    follows its question on the screen, as a user types it. False where the
    run has ended: nothing is to be typed then, as the keys would land amid
    what follows."""
    deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
    while time.monotonic() < deadline:
        if ended():
            return False
        if flat(console.screen()).endswith(flat(shown(prompt))):
            return True
        marks = read_marks(console)
        if marks.endswith(b"b") and marks.count(b"e") > reads_ended:
            return True
        time.sleep(0.02)
    raise AssertionError(f"the run never asked\n{console.screen()}")


PROBED = re.compile(r"^code pages: output (\d+), input (\d+);(?: status=(\d+))?$")


# The file in the console's folder that marks each read of the program's
# input as it begins and ends (import_faults.cpp).
READS = "reads.txt"


def read_marks(console):
    """The marks of the program's reads so far: "b" as each begins, "e" as
    it returns with what it came for (import_faults.cpp)."""
    try:
        with open(os.path.join(console.folder, READS), "rb") as file:
            return file.read()
    except FileNotFoundError:
        return b""


def console_run(scenario, failing=""):
    """One run at wine's console: the answers typed as the questions show,
    and, at a console of its own, a key pressed until the run ends. The
    probes write to files of their own, which no echo of a key can reach."""
    exe = os.path.basename(FAULT_EXE)
    with open(PROBE, "rb") as file:
        probe = file.read()
    environment = {"RENBAN_FAILING_CALLS": failing, "RENBAN_CALL_COUNTS": "counts.txt",
                   "RENBAN_READS": READS}
    if scenario.shared:
        console = Console("cmd", "/v:on", "/c", f"code_page_probe.exe >before.txt & {exe} "
                          "2>errors.txt & code_page_probe.exe status=!errorlevel! >after.txt",
                          files={"code_page_probe.exe": probe}, environment=environment)
    else:
        console = Console(exe, redirections=" 2>errors.txt", environment=environment)
    after = os.path.join(console.folder, "after.txt")

    def ended():
        return os.path.exists(after) or "[exit" in console.screen()
    try:
        try:
            reads_ended = -1  # no answer typed yet: any read will do
            for prompt, answer in zip(scenario.prompts, scenario.answers):
                if not waits_for_answer(console, prompt, ended, reads_ended):
                    break
                reads_ended = read_marks(console).count(b"e")
                console.type(answer)
        except AssertionError as error:  # hung: told with the call that failed
            raise AssertionError(f"{failing}: {error}") from None
        deadline = time.monotonic() + renban_run.HANG_LIMIT_SECONDS
        while "[exit" not in console.screen():
            if time.monotonic() > deadline:
                raise AssertionError(f"{failing}: still running\n{console.screen()}")
            if not scenario.shared:
                console.press("x")  # the key that ends the wait
            time.sleep(0.3)
        screen = console.screen()
        run = Outcome(screen, console.list_file(), None, None,
                      os.path.join(console.folder, "counts.txt"))
        with open(os.path.join(console.folder, "errors.txt"), "rb") as file:
            run.errors = file.read()
        if scenario.shared:
            probed = []
            for name in ("before.txt", "after.txt"):
                with open(os.path.join(console.folder, name)) as file:
                    shown_there = file.read().strip()
                match = PROBED.match(shown_there)
                assert match, f"{failing}: the probe showed {shown_there!r}\n{screen}"
                probed.append(match)
            run.code_pages = tuple(match.groups()[:2] for match in probed)
            run.status = int(probed[1].group(3))
        else:
            run.status = int(re.search(r"\[exit (\d+)\]", screen).group(1))
        # What the screen shows behind the run is the presses of the key.
        run.screen = screen.split("[exit")[0].rstrip("x\n ")
        return run
    finally:
        console.close()


if __name__ == "__main__":
    arguments = sys.argv[1:]
    split = arguments.index("--")
    options, command = arguments[:split], arguments[split + 1:]
    NM = options[options.index("--nm") + 1]
    PROBE = os.path.abspath(options[options.index("--probe") + 1])
    # CMake hands the objects over as one list, its items between semicolons.
    OBJECTS = [object_file for argument in options[options.index("--objects") + 1:
                                                   options.index("--probe")]
               for object_file in argument.split(";")]
    *EMULATOR, FAULT_EXE = renban_run.command(command)
    FAULT_EXE = os.path.abspath(FAULT_EXE)
    wine_console.EMULATOR, wine_console.RENBAN = EMULATOR, FAULT_EXE
    unittest.main(argv=sys.argv[:1], verbosity=2)
