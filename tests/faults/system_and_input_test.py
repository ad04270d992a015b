"""Faults and hostile input, end to end: whatever the input or the system
does, the program ends, shows the text that fits, and its list is either
whole or empty, never cut short and passed off as done.

Usage: system_and_input_test.py [--close-fails LIBRARY] [--sanitized] [EMULATOR] PATH_TO_RENBAN

--close-fails names the library that makes closing uho.txt fail (Linux);
--sanitized says that the program runs under AddressSanitizer, which can't
run under a limit of the address space.
"""
import os
import signal
import subprocess
import sys
import unittest
from collections import namedtuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402
from renban_texts import MENU, QUESTIONS, confirmation, text, texts, url_list  # noqa: E402

PROGRAM = None
CLOSE_FAILS = None
SANITIZED = False
MIB = 1 << 20
# The longest answer that the program takes.
ANSWER_LIMIT = MIB

# A run that goes through for each format: its answers, confirmation left out,
# with the first and last URL they give and the whole list.
RUNS = {
    1: ([b"img", b"001", b"003", b"jpg"], b"img001.jpg", b"img003.jpg",
        [b"img001.jpg", b"img002.jpg", b"img003.jpg"]),
    2: ([b"a", b"001", b"003", b"_b", b"png"], b"a001_b.png", b"a003_b.png",
        [b"a001_b.png", b"a002_b.png", b"a003_b.png"]),
    3: ([b"v", b"01", b"03", b"_", b"11", b"13", b"p", b"jpg"], b"v01_11p.jpg", b"v03_13p.jpg",
        [b"v01_11p.jpg", b"v02_12p.jpg", b"v03_13p.jpg"]),
}
# Where the numbers sit among the answers: (start, end) of each number.
NUMBER_ANSWERS = {1: [(1, 2)], 2: [(1, 2)], 3: [(1, 2), (4, 5)]}

Case = namedtuple("Case", "name typed screen listed prepare typed_later close_stdout launcher "
                  "reader_leaves_after env", defaults=(None, b"", False, (), None, None))


def typed(format_number, answers, confirm=b"1", menu=None):
    """One answer a line: the menu choice (the format's number unless given),
    the answers and the confirmation."""
    return b"\n".join([menu or b"%d" % format_number, *answers, confirm]) + b"\n"


def asked(format_number):
    return texts(*MENU, *QUESTIONS[format_number])


def confirmed_run(name, format_number, answers, first, last, lines, menu=None, confirm=b"1"):
    return Case(name, typed(format_number, answers, confirm, menu),
                asked(format_number) + confirmation(first, last) + text("TEXT_DONE"),
                url_list(lines))


def end_of_input_cases():
    """The input ends at each question in turn, and at the confirmation."""
    cases = []
    for format_number, (answers, first, last, _) in RUNS.items():
        for at, question in enumerate(QUESTIONS[format_number]):
            cases.append(Case(f"format {format_number}, input ends at {question}",
                              b"\n".join([b"%d" % format_number, *answers[:at]]) + b"\n",
                              texts(*MENU, *QUESTIONS[format_number][:at + 1]), b""))
        cases.append(Case(f"format {format_number}, input ends at the confirmation",
                          b"\n".join([b"%d" % format_number, *answers]),
                          asked(format_number) + confirmation(first, last), b""))
    return cases


def huge_number_cases():
    """15 digits and more at every number question: outside int32 they are
    refused with the range text, never wrapped into a small number."""
    cases = []
    for format_number, (answers, first, last, _) in RUNS.items():
        for pair, (start_at, end_at) in enumerate(NUMBER_ANSWERS[format_number], start=1):
            fault = "ERR_RANGE" if format_number < 3 else f"ERR_RANGE_{pair}"
            for at in (start_at, end_at):
                for huge in (b"999999999999999", b"-99999999999999", b"9" * 40, b"4294967297"):
                    changed = list(answers)
                    changed[at] = huge
                    other = end_at if at == start_at else start_at
                    # The other number of the pair gets the same width, so
                    # only the range test can fail.
                    changed[other] = b"%0*d" % (len(huge), 3 if other == end_at else 1)
                    cases.append(Case(f"format {format_number}, {huge[:20]!r} at answer {at}",
                                      typed(format_number, changed),
                                      asked(format_number) + text(fault), b""))
    return cases


def number_answer_cases():
    answers, first, last, lines = RUNS[1]
    wide = [b"img", b"000000000000001", b"000000000000003", b"jpg"]
    return [
        Case("15-digit menu choice", b"123456789012345\n", texts(*MENU), None),
        Case("menu choice that wraps to 1 in 32 bits", b"4294967297 img 001 003 jpg 1\n",
             texts(*MENU), None),
        confirmed_run("15-digit menu choice of value 1", 1, answers, first, last, lines,
                      menu=b"000000000000001"),
        Case("15-digit confirmation", typed(1, answers, b"100000000000001"),
             asked(1) + confirmation(first, last), b""),
        Case("confirmation that wraps to 1 in 32 bits", typed(1, answers, b"4294967297"),
             asked(1) + confirmation(first, last), b""),
        confirmed_run("15-digit confirmation of value 1", 1, answers, first, last, lines,
                      confirm=b"000000000000001"),
        confirmed_run("15-digit numbers of small value", 1, wide, b"img000000000000001.jpg",
                      b"img000000000000003.jpg",
                      [b"img00000000000000%d.jpg" % n for n in (1, 2, 3)]),
    ]


def endless(head, byte, size=1 << 30):
    """`head`, then `size` bytes of `byte` (1 GB unless told; with None,
    for as long as the program reads), in chunks."""
    yield head
    chunk = byte * MIB
    while size is None or size >= MIB:
        yield chunk
        size = size and size - MIB


def too_long_cases():
    """An answer one byte longer than the limit at each question of each
    format, the menu and the confirmation among them, is refused there;
    nothing more is read and nothing written. Up to the limit it is taken
    whole; and an answer that never ends is refused as soon as it passes the
    limit."""
    too_long = b"7" * (ANSWER_LIMIT + 1)
    cases = []
    for format_number, (answers, _, _, _) in RUNS.items():
        for at, question in enumerate(QUESTIONS[format_number]):
            cases.append(Case(f"format {format_number}, 1 MiB + 1 at {question}",
                              typed(format_number, [*answers[:at], too_long, *answers[at + 1:]]),
                              texts(*MENU, *QUESTIONS[format_number][:at + 1], "ERR_TOO_LONG"),
                              b""))
    answers, first, last, lines = RUNS[1]
    zeros_then_1 = b"0" * (ANSWER_LIMIT - 1) + b"1"
    cases += [
        # The menu's choice and the confirmation are bounded as well: at the
        # menu, an answer past the limit is no choice; at the confirmation it
        # is refused.
        Case("1 MiB + 1 at the menu", b"0" + zeros_then_1 + b" " + typed(1, answers),
             texts(*MENU), None),
        Case("1 MiB + 1 at the confirmation", typed(1, answers, b"0" + zeros_then_1),
             asked(1) + confirmation(first, last) + text("ERR_TOO_LONG"), b""),
        confirmed_run("a choice of exactly 1 MiB", 1, answers, first, last, lines,
                      menu=zeros_then_1),
        confirmed_run("a confirmation of exactly 1 MiB", 1, answers, first, last, lines,
                      confirm=zeros_then_1),
        Case("digits that never end at the menu", endless(b"", b"1", None), texts(*MENU), None),
        Case("digits that never end at the confirmation",
             endless(b"\n".join([b"1", *answers]) + b"\n", b"1", None),
             asked(1) + confirmation(first, last) + text("ERR_TOO_LONG"), b""),
    ]
    at_limit = b"a" * ANSWER_LIMIT
    return cases + [
        confirmed_run("an answer of exactly 1 MiB", 1, [at_limit, b"1", b"2", b"jpg"],
                      at_limit + b"1.jpg", at_limit + b"2.jpg",
                      [at_limit + b"1.jpg", at_limit + b"2.jpg"]),
        Case("1 GB without whitespace at a fixed part", endless(b"1\n", b"a"),
             texts(*MENU, "ASK_PART", "ERR_TOO_LONG"), b""),
        Case("1 GB of digits at a number", endless(b"3\nv\n01\n03\n_\n", b"1"),
             texts(*MENU, *QUESTIONS[3][:5], "ERR_TOO_LONG"), b""),
    ]


def hostile_answer_cases():
    control = b"\x00\x01\x07\x08\x1a\x1b[31m\x7f"
    high = bytes(range(0x80, 0x100))
    directives = [b"%s%n", b"%n%p%x", b"%99999999s%s", b"%s%n"]
    return [
        Case("100,000 empty lines before each answer",
             b"\n" * 100000 + b"1" + b"\n" * 100000 + b"\n".join(RUNS[1][0])
             + b"\n" * 100000 + b"1\n",
             asked(1) + confirmation(*RUNS[1][1:3]) + text("TEXT_DONE"), url_list(RUNS[1][3])),
        confirmed_run("NUL and control bytes in the fixed part", 1,
                      [control, b"1", b"2", b"jpg"], control + b"1.jpg", control + b"2.jpg",
                      [control + b"1.jpg", control + b"2.jpg"]),
        # 0x85 and 0xA0 among them: a locale may call those whitespace.
        confirmed_run("bytes 0x80 to 0xFF in the fixed part", 2,
                      [high, b"1", b"2", high, high], high + b"1" + high + b"." + high,
                      high + b"2" + high + b"." + high,
                      [high + b"1" + high + b"." + high, high + b"2" + high + b"." + high]),
        confirmed_run("printf directives in every fixed part", 3,
                      [directives[0], b"1", b"2", directives[1], b"1", b"2", directives[2],
                       directives[3]],
                      b"%s%n1%n%p%x1%99999999s%s.%s%n", b"%s%n2%n%p%x2%99999999s%s.%s%n",
                      [b"%s%n1%n%p%x1%99999999s%s.%s%n", b"%s%n2%n%p%x2%99999999s%s.%s%n"]),
    ]


def limit_file_size(limit):
    """Files the program writes can't grow beyond `limit` bytes, as after
    `ulimit -f`. SIGXFSZ is left at its default, as shells leave it, which
    ends a program that crosses the limit unless it sees to it itself."""
    return [*renban_run.limited(fsize=limit), *renban_run.with_signals(default=[signal.SIGXFSZ])]


def address_space_at_menu():
    """The most address space the program has used by the time it shows its
    menu (VmPeak), in bytes."""
    child = subprocess.Popen(PROGRAM, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             env=renban_run.program_environment())
    try:
        renban_run.read_until(child, texts(*MENU))
        with open(f"/proc/{child.pid}/status") as status:
            peak = next(line for line in status if line.startswith("VmPeak:"))
        return int(peak.split()[1]) * 1024
    finally:
        child.communicate(b"")


def lines_within(lines, limit):
    """The whole lines of the list that fit in its first `limit` bytes."""
    kept = url_list(lines)[:limit]
    return kept[:kept.rfind(b"\n") + 1]


def system_fault_cases():
    answers, first, last, lines = RUNS[1]
    long_lines = [b"img%06d.jpg" % n for n in range(1, 30000)]
    cases = [
        Case("uho.txt cannot be opened: a folder of that name", typed(1, answers),
             texts(*MENU, "TEXT_OPEN_FAILED"), None,
             prepare=lambda folder: os.mkdir(os.path.join(folder, "uho.txt"))),
        # The program waits for the answers sent later, flushing its screen
        # meanwhile: none of it may reach the list.
        Case("standard output closed", b"1\nimg\n", b"", url_list(lines),
             typed_later=b"\n".join(answers[1:] + [b"1"]) + b"\n", close_stdout=True),
        # The reader of the screen goes away at the menu (`renban | head -c1`);
        # the answers arrive later, and the list is written whole all the same.
        Case("the screen's reader goes away", b"", texts(*MENU), url_list(lines),
             typed_later=typed(1, answers), reader_leaves_after=texts(*MENU)),
    ]
    # Standard input that can't be read ends the run as the end of input
    # does: quietly, with no list.
    for what, redirection in [("a folder", "<."), ("open for writing only", "0>/dev/null")]:
        cases.append(Case(f"standard input is {what}", b"", texts(*MENU), None,
                          launcher=renban_run.redirected(redirection)))
    if not renban_run.is_windows_build(PROGRAM):
        # The answers arrive only after the program has found no input
        # there, and the URLs shown fill the pipe of the screen many times.
        big = b"a" * ANSWER_LIMIT
        cases.append(Case("standard input and output left non-blocking", b"1\n",
                          asked(1) + confirmation(big + b"1.jpg", big + b"2.jpg")
                          + text("TEXT_DONE"), url_list([big + b"1.jpg", big + b"2.jpg"]),
                          typed_later=b"\n".join([big, b"1", b"2", b"jpg", b"1"]) + b"\n",
                          launcher=renban_run.nonblocking_streams()))
        # A file size limit stops the list inside its second block, in the
        # middle of a line: the lines before it stay, the cut one goes.
        limit = 300007
        cases.append(Case("a file size limit stops the list", typed(1, [b"img", b"000001",
                                                                         b"999999", b"jpg"]),
                          asked(1) + confirmation(b"img000001.jpg", b"img999999.jpg")
                          + text("TEXT_WRITE_FAILED"), lines_within(long_lines, limit),
                          launcher=limit_file_size(limit)))
    if CLOSE_FAILS:
        # A network file system or a full quota may report a lost write only
        # when the file is closed: the list is then not known to be complete.
        cases.append(Case("closing uho.txt fails", typed(1, answers),
                          asked(1) + confirmation(first, last) + text("TEXT_WRITE_FAILED"),
                          url_list(lines), env={"LD_PRELOAD": CLOSE_FAILS}))
    # Linux only: a device that is always full, behind a symbolic link.
    if os.path.exists("/dev/full") and not renban_run.is_windows_build(PROGRAM):
        cases.append(Case("the disk fills while writing", typed(1, [b"img", b"0001", b"9999",
                                                                     b"jpg"]),
                          asked(1) + confirmation(b"img0001.jpg", b"img9999.jpg")
                          + text("TEXT_WRITE_FAILED"), None,
                          prepare=lambda folder: os.symlink("/dev/full",
                                                            os.path.join(folder, "uho.txt"))))
    return cases


class Faults(unittest.TestCase):
    def check(self, cases):
        for case in cases:
            with self.subTest(case.name):
                screen, listed, status = renban_run.run(
                    PROGRAM, case.typed, case.prepare, case.typed_later, case.close_stdout,
                    case.launcher, case.reader_leaves_after, env=case.env)
                if screen != case.screen:
                    self.fail(f"screen:\n{screen[-300:]!r}\nexpected:\n{case.screen[-300:]!r}")
                self.assertTrue(listed == case.listed, "the list differs")
                self.assertEqual(status, 1)

    def test_system_faults(self):
        self.check(system_fault_cases())

    def test_end_of_input_at_every_question(self):
        self.check(end_of_input_cases())

    def test_hostile_answers(self):
        self.check(hostile_answer_cases())

    def test_answers_too_long(self):
        self.check(too_long_cases())

    def test_out_of_memory(self):
        """Memory runs out while the answers of format 3 are read: the run
        ends as any other, with status 1 and nothing on standard error, and
        its list is empty."""
        if SANITIZED or renban_run.is_windows_build(PROGRAM):
            self.skipTest("a limit of the address space: Linux only, and no sanitizer")
        # Three answers of 1 MiB need far more than 2 MiB beyond what the
        # program had used by the time it showed its menu.
        limit = address_space_at_menu() + 2 * MIB
        big = b"a" * ANSWER_LIMIT
        whole_run = asked(3) + confirmation(big + b"01_11" + big + b"." + big,
                                            big + b"03_13" + big + b"." + big)
        screen, listed, status = renban_run.run(
            PROGRAM, typed(3, [big, b"01", b"03", b"_", b"11", b"13", big, big]),
            launcher=renban_run.limited(address_space=limit))
        self.assertEqual(status, 1)
        self.assertTrue(whole_run.startswith(screen) and len(screen) < len(whole_run),
                        f"the run went on, or showed something else: {screen[-200:]!r}")
        self.assertEqual(listed, b"")

    def test_huge_numbers(self):
        self.check(huge_number_cases() + number_answer_cases())


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments[0] == "--close-fails":
        CLOSE_FAILS = os.path.abspath(arguments[1])
        arguments = arguments[2:]
    if arguments[0] == "--sanitized":
        SANITIZED = True
        arguments = arguments[1:]
    PROGRAM = renban_run.command(arguments)
    unittest.main(argv=sys.argv[:1], verbosity=2)
