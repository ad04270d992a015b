"""Runs the built program as a user does: answers piped in, a fresh working
folder for each run."""
import fcntl
import os
import re
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

# Far beyond any run of the tests; it only stops a hung program from hanging
# the suite.
HANG_LIMIT_SECONDS = 60
# The status of a test that this machine can't run: tests/CMakeLists.txt's
# SKIPPED_STATUS.
SKIPPED = 77



def list_block_size():
    """The size of the blocks in which the program writes the list, read from
    where the program has it, src/urllist/list_file.h."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                          "urllist", "list_file.h")
    with open(header) as file:
        shift = re.search(r"LIST_BLOCK_SIZE = std::size_t\{1\} << (\d+);", file.read())
    assert shift, f"{header} no longer gives LIST_BLOCK_SIZE as a power of two"
    return 1 << int(shift.group(1))


LIST_BLOCK_SIZE = list_block_size()


# The locale that the tests give the program unless a test names its own: C,
# whose texts are code page 932, whatever the locale of whoever runs the tests.
PLAIN_LOCALE = {"LC_ALL": "C"}
# A UTF-8 locale that every machine has, for texts in UTF-8.
UTF8_LOCALE = {"LC_ALL": "C.UTF-8"}


def program_environment(locale=None, extra=None):
    """The environment that the program runs in: the caller's, with its
    locale variables (LANG, LC_*) taken out, and `locale`'s given instead
    (PLAIN_LOCALE where it is None), then `extra` added."""
    env = {name: value for name, value in os.environ.items()
           if name != "LANG" and not name.startswith("LC_")}
    env.update(PLAIN_LOCALE if locale is None else locale)
    env.update(extra or {})
    return env


# Name the file that a library loaded into the program makes once loaded,
# and the program that must load it for the mark to be made: a shell or
# strace that starts the program loads it too (tests/faults/posix/loaded_mark.cpp).
LOADED_MARK = "RENBAN_LIBRARY_LOADED"
LOADED_INTO = "RENBAN_LIBRARY_LOADED_INTO"


def marked_if_loaded(env, folder, command):
    """`env`, with a mark to be made in `folder` where it loads a library
    into the program that `command` runs (LD_PRELOAD); and a check, made
    after the run, that fails where that library never ran in the program,
    as in a static one."""
    if "LD_PRELOAD" not in (env or {}):
        return env, lambda: None
    mark = os.path.join(folder, "library-loaded")
    program = command if isinstance(command, str) else command[-1]

    def check():
        if not os.path.exists(mark):
            raise AssertionError(f"{env['LD_PRELOAD']} was never loaded into the program "
                                 "(a static program loads no library)")
    return dict(env, **{LOADED_MARK: mark, LOADED_INTO: os.path.realpath(program)}), check


# What a run starts with (limits, signals, descriptors, root and user) is set
# by a command that then execs the next, down to the program, so that the
# program keeps the process id that the harness started (its /proc reads aim
# at it), and no harness code runs between fork and exec, where the reader
# threads' locks may be held. Each gives the words to put before a command.

def limited(core=None, fsize=None, nofile=None, address_space=None):
    """prlimit's command: the resource limits given, soft and hard alike."""
    given = {"core": core, "fsize": fsize, "nofile": nofile, "as": address_space}
    return ["prlimit", *(f"--{name}={limit}" for name, limit in given.items()
                         if limit is not None), "--"]


def with_signals(blocked=(), ignored=(), default=()):
    """env's command: the signals `blocked` added to the mask that the harness
    starts its children with, those `ignored` ignored, those `default` at
    their default."""
    options = [(option, ",".join(str(int(signal_number)) for signal_number in signals))
               for option, signals in [("--ignore-signal", ignored),
                                       ("--default-signal", default),
                                       ("--block-signal", blocked)]]
    # Each option given alone would take every signal. A signal set to its
    # default after it was blocked is unblocked again (coreutils 9.1), so
    # the blocks come last.
    return ["env", *(f"{option}={numbers}" for option, numbers in options if numbers)]


def redirected(redirections):
    """The shell's command that starts the next with `redirections` (">&-"
    closes standard output, "<." reads from the working folder)."""
    return ["sh", "-c", f'exec "$0" "$@" {redirections}']


def nonblocking_streams():
    """A command that starts the next with standard input and output left
    non-blocking (O_NONBLOCK), as a program that crashed may leave them; no
    tool of the system sets it."""
    return [sys.executable, "-c", "import os, sys; os.set_blocking(0, False); "
            "os.set_blocking(1, False); os.execvp(sys.argv[1], sys.argv[1:])"]


def launched(launcher, command, env):
    """`command` behind `launcher`, and the environment to start it with: a
    library that `env`'s LD_PRELOAD names is handed on by the last hop (env
    LD_PRELOAD=…), so that it loads into `command` alone, where it acts, and
    not into the launcher's commands (env itself sets the signal mask)."""
    if not launcher or "LD_PRELOAD" not in (env or {}):
        return [*launcher, *command], env
    rest = {name: value for name, value in env.items() if name != "LD_PRELOAD"}
    return [*launcher, "env", f"LD_PRELOAD={env['LD_PRELOAD']}", *command], rest


def command(arguments):
    """The command that runs the program: its path, behind an emulator (wine)
    for a build of another system."""
    return [os.path.abspath(a) if os.path.exists(a) else a for a in arguments]


def run_tests_unless_refused(needed, refused):
    """Runs the calling script's tests; where `refused` tells why this
    machine can't do what they need (`needed`), says so and exits with
    SKIPPED instead."""
    if refused is not None:
        print(f"SKIPPED: can't {needed} here ({refused})")
        sys.exit(SKIPPED)
    unittest.main(argv=sys.argv[:1], verbosity=2)


def is_static(program):
    """Whether the ELF program at `program` is static: it names no loader
    (PT_INTERP) to load the libraries it needs, and so loads none, nor any
    that LD_PRELOAD names."""
    with open(program, "rb") as file:
        header = file.read(64)
        if header[:4] != b"\x7fELF" or header[4] != 2:  # 64-bit ELF only
            return False
        order = "little" if header[5] == 1 else "big"
        table = int.from_bytes(header[32:40], order)
        entry_size = int.from_bytes(header[54:56], order)
        entries = int.from_bytes(header[56:58], order)
        file.seek(table)
        for _ in range(entries):
            if int.from_bytes(file.read(entry_size)[:4], order) == 3:  # PT_INTERP
                return False
    return True


def is_windows_build(program):
    return program[-1].endswith(".exe")


def run(program, typed, prepare=None, typed_later=b"", close_stdout=False, launcher=(),
        reader_leaves_after=None, folder=None, env=None, locale=None):
    """Runs `program` in a fresh folder; returns (screen, list, status).

    `program` is the program's path, or a list: a command that runs it.
    `typed` is bytes, or an iterable of byte chunks that is fed for as long as
    the program reads, however long it is (an input that never ends).
    `prepare(folder)` sets the folder up first. `typed_later` is sent once
    the program waits for more than `typed`, having flushed what it has shown.
    With `close_stdout` the program starts with standard output closed and the
    screen is empty. `launcher`, the words of commands such as limited()'s,
    goes before the program's command.
    With `reader_leaves_after`, the reader of the screen goes away once the
    screen shows those bytes (before `typed_later` is sent): the screen is
    what it read. `folder` runs the program there in place of a fresh folder.
    `env`, when given, is added to the environment, and `locale` sets its locale
    variables (program_environment()).
    `list` is None when no file uho.txt exists afterwards.
    """
    if folder is None:
        with tempfile.TemporaryDirectory(prefix="renban-e2e-") as fresh:
            return run(program, typed, prepare, typed_later, close_stdout, launcher,
                       reader_leaves_after, fresh, env, locale)
    if prepare:
        prepare(folder)
    with tempfile.TemporaryDirectory(prefix="renban-marks-") as marks:
        env, check_loaded = marked_if_loaded(env, marks, program)
        ran = run_in(program, typed, typed_later, close_stdout, launcher, reader_leaves_after,
                     folder, env, locale)
        check_loaded()
        return ran


def run_in(program, typed, typed_later, close_stdout, launcher, reader_leaves_after, folder,
           env, locale):
    """run()'s run, in `folder` as it has been prepared."""
    if close_stdout:
        launcher = [*redirected(">&-"), *launcher]
    argv, env = launched(launcher, program if isinstance(program, list) else [program], env)
    child = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=folder,
                             env=program_environment(locale, env))
    feeder = None
    if not isinstance(typed, bytes):
        feeder = threading.Thread(target=feed, args=(child.stdin, typed), daemon=True)
        feeder.start()
        child.stdin = None  # the feeder's alone
        typed = None
    screen = b""
    if typed_later:
        child.stdin.write(typed)
        child.stdin.flush()
        if reader_leaves_after is None:
            shown_first = bytearray()
            waits_for_input(child, screen=shown_first)
            screen = bytes(shown_first)
        else:
            screen = read_until(child, reader_leaves_after)
            child.stdout.close()
            child.stdout = None
        typed = typed_later
    try:
        shown, errors = child.communicate(typed, timeout=HANG_LIMIT_SECONDS)
    except subprocess.TimeoutExpired:
        child.kill()
        child.communicate()
        raise AssertionError(f"still running after {HANG_LIMIT_SECONDS} s") from None
    if feeder:
        feeder.join()
    screen += shown or b""
    # The program has nothing to say on standard error; a sanitizer does.
    if errors:
        raise AssertionError("standard error:\n" + errors.decode(errors="replace"))
    path = os.path.join(folder, "uho.txt")
    listed = None
    if os.path.isfile(path):
        with open(path, "rb") as file:
            listed = file.read()
    return screen, listed, child.returncode


def feed(stream, chunks):
    """Writes the chunks until they end or the program stops reading."""
    try:
        for chunk in chunks:
            stream.write(chunk)
    except BrokenPipeError:
        pass  # the program has stopped reading, as it may before the input ends
    try:
        stream.close()
    except BrokenPipeError:
        pass


def read_until(child, shown):
    """What the program shows up to and including `shown`."""
    screen = b""
    deadline = time.monotonic() + HANG_LIMIT_SECONDS
    while shown not in screen:
        if time.monotonic() > deadline or child.poll() is not None:
            raise AssertionError(f"never shown: {shown!r}; shown: {screen!r}")
        screen += os.read(child.stdout.fileno(), 4096)
    return screen


def program_process(child, under_strace=False):
    """The process of the program: the child itself, or the child's own
    child where the child is strace (None until strace has started it)."""
    if not under_strace:
        return child.pid
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        if parent == child.pid:
            return int(entry)
    return None


def sleeping(pid):
    """Whether the process sleeps, waiting for something (None where it is
    gone)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "S"
    except OSError:
        return None


def bytes_in_pipe(fd):
    """How many bytes a pipe or a terminal holds, unread."""
    held = bytearray(4)
    fcntl.ioctl(fd, termios.FIONREAD, held)
    return int.from_bytes(held, sys.byteorder)


def read_held(fd):
    """What the pipe `fd` holds, read without waiting for more."""
    held = bytes_in_pipe(fd)
    return os.read(fd, held) if held else b""


def unread(pid, descriptor):
    """How many bytes the pipe or terminal on the process's `descriptor`
    holds, unread; None where it is no such thing, or is closed."""
    try:
        fd = os.open(f"/proc/{pid}/fd/{descriptor}", os.O_RDONLY | os.O_NONBLOCK)
    except OSError:
        return None
    try:
        return bytes_in_pipe(fd)
    except OSError:
        return None
    finally:
        os.close(fd)


def waits_for_input(child, under_strace=False, screen=None):
    """Waits until the program sleeps with its input read to the end, and
    nothing unread on its screen's pipe, which it could be waiting to write
    to: so it waits for more input; false when it has ended. Where nothing
    else reads the screen, `screen`, a bytearray, takes what it shows
    meanwhile."""
    deadline = time.monotonic() + HANG_LIMIT_SECONDS
    pid = None
    while time.monotonic() < deadline:
        if child.poll() is not None:
            return False
        if screen is not None:
            screen += read_held(child.stdout.fileno())
        pid = pid or program_process(child, under_strace)
        asleep = sleeping(pid) if pid else None
        if asleep is None:
            # Gone: strace's own first children, which try what the system
            # can trace, come and go before it starts the program.
            pid = None
        elif asleep and unread(pid, 0) == 0 and unread(pid, 1) in (0, None):
            return True
        time.sleep(0.002)
    raise AssertionError("the program never waited for its input")
