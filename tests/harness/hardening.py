"""What makes a build of renban as hardened as the distributions build the
programs they ship, and where a build falls short of it.

A program shows little of how it was compiled: a static one carries the C
library's stack protector and control-flow instructions whatever its own
objects were compiled with, and LTO drops what the objects recorded. So the
compiler's switches are read from the build's compile commands
(compile_commands.json), and the program itself is read for what the link
gives it: a position-independent ELF program with its relocations read-only
and bound at the start, and a stack that never runs code; a Windows program
with address randomization, high-entropy too, and no code run from data, that
imports no library but Windows' own.
"""
import json
import os
import re
import shlex
import subprocess

# Each hardening switch, judged by the last switch of its family on the
# command line, which is the one the compiler obeys: (what it gives, the
# family's pattern, the pattern that the last of the family must match).
STACK_PROTECTOR = ("stack protector", r"-f(no-)?stack-protector(-\w+)?",
                   r"-fstack-protector-(strong|all)")
FORMAT = ("format warnings", r"-W(no-)?format(=\d+)?", r"-Wformat(=[1-9])?")
FORMAT_SECURITY = ("format security errors", r"-W(no-)?(error=)?format-security",
                   r"-Werror=format-security")
POSITION_INDEPENDENT = ("position-independent code", r"-f(no-)?(pie|PIE|pic|PIC)",
                        r"-f(pie|PIE|pic|PIC)")
STACK_CLASH = ("stack clash protection", r"-f(no-)?stack-clash-protection",
               r"-fstack-clash-protection")
# Control-flow protection is x86's. Debian 12's C runtime start files lack
# its marks, so that a program linked with them never shows it, whatever its
# own objects carry: it is judged by the compiles alone.
CONTROL_FLOW = ("control-flow protection", r"-fcf-protection(=\w+)?",
                r"-fcf-protection(=full)?")
OPTIMISED = ("optimisation", r"-O\w*", r"-O(?!0$)\w*")
# Windows' own libraries, which every program may import.
WINDOWS_LIBRARIES = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll"}


def switch_fault(switches, switch):
    """The fault of the compile `switches` as to one hardening switch, or
    None."""
    what, family, wanted = switch
    last = [word for word in switches if re.fullmatch(family, word)][-1:]
    if not last:
        return f"no {what}"
    if not re.fullmatch(wanted, last[0]):
        return f"no {what} ({last[0]})"
    return None


def definitions(switches):
    """The macros that a compile defines and undefines, in order, as
    ("-D" or "-U", the name with any value)."""
    words = iter(switches)
    for word in words:
        if word in ("-D", "-U"):
            yield word, next(words, "")
        elif word.startswith(("-D", "-U")):
            yield word[:2], word[2:]


def fortify_fault(switches):
    """The C library's checked functions are on where the compile ends with
    _FORTIFY_SOURCE defined as 2 or more (some compilers define it already,
    so it is undefined first, as a second definition warns) and optimises,
    which the checked functions need."""
    level = None
    for switch, name in definitions(switches):
        macro, _, value = name.partition("=")
        if macro == "_FORTIFY_SOURCE":
            level = (value or "1") if switch == "-D" else None
    if level is None or not level.isdigit() or int(level) < 2:
        return "no checked C library functions (_FORTIFY_SOURCE=2 or more)"
    return switch_fault(switches, OPTIMISED)


def compile_faults(compile_commands, sources, windows, x86, sanitized, optimised=True):
    """What each compile of a file under `sources` lacks, as (file, fault)
    pairs; a list with no such compile at all is a fault too. The sanitizers'
    interceptors and the checked C library functions get in each other's
    way, and an unoptimised build (Debug) can't have the latter: neither is
    asked for them. The benchmark's yardsticks (bench/) are left plain on
    purpose."""
    with open(compile_commands) as file:
        commands = json.load(file)
    wanted = [STACK_PROTECTOR, FORMAT, FORMAT_SECURITY]
    if not windows:
        wanted += [POSITION_INDEPENDENT, STACK_CLASH] + ([CONTROL_FLOW] if x86 else [])
    sources = os.path.abspath(sources) + os.sep
    own = [entry for entry in commands
           if os.path.abspath(entry["file"]).startswith(sources)
           and not os.path.abspath(entry["file"]).startswith(sources + "bench" + os.sep)]
    if not own:
        return [(compile_commands, "no compile of the project's own sources")]
    faults = []
    for entry in own:
        switches = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        found = [switch_fault(switches, switch) for switch in wanted]
        if optimised and not sanitized:
            found.append(fortify_fault(switches))
        faults += [(entry["file"], fault) for fault in found if fault]
    return faults


def program_faults(program, readelf, objdump):
    """What the link failed to give the program, in words."""
    with open(program, "rb") as file:
        magic = file.read(4)
    if magic == b"\x7fELF":
        return elf_faults(program, readelf)
    if magic[:2] == b"MZ":
        return pe_faults(program, objdump)
    return [f"{program}: neither an ELF nor a Windows program"]


def elf_faults(program, readelf):
    def read(*options):
        return subprocess.run([readelf, "-W", *options, program], check=True,
                              capture_output=True, text=True).stdout
    faults = []
    if not re.search(r"^\s*Type:\s+DYN\b", read("-h"), re.MULTILINE):
        faults.append("not position-independent")
    segments = read("-l")
    if not re.search(r"^\s*GNU_RELRO\b", segments, re.MULTILINE):
        faults.append("no read-only relocations (RELRO)")
    stack = re.search(r"^\s*GNU_STACK\b.*\s(R?W?E?)\s+0x[0-9a-f]+$", segments, re.MULTILINE)
    if not stack or "E" in stack.group(1):
        faults.append("a stack that may run code")
    dynamic = read("-d")
    if not re.search(r"\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b|\(BIND_NOW\)", dynamic):
        faults.append("not bound at the start (BIND_NOW)")
    return faults


def pe_faults(program, objdump):
    headers = subprocess.run([objdump, "-p", program], check=True, capture_output=True,
                             text=True).stdout
    characteristics = headers.split("DllCharacteristics", 1)[-1].split("SizeOfStackReserve")[0]
    faults = [f"no {flag}" for flag in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT")
              if flag not in characteristics]
    imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
    faults += [f"imports {name}" for name in sorted(imported - WINDOWS_LIBRARIES)]
    return faults
