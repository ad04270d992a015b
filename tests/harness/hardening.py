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

# Every compile of a source of the project's own.
EVERYWHERE = ["-fstack-protector-strong", "-Wformat", "-Werror=format-security"]
# The C library's checked functions: not with the sanitizers, whose
# interceptors they get in the way of, nor without optimisation, which they
# need.
FORTIFIED = ["-U_FORTIFY_SOURCE", "-D_FORTIFY_SOURCE=2"]
# ELF systems only; the last on x86 only.
ELF_ONLY = ["-fstack-clash-protection"]
X86_ONLY = ["-fcf-protection"]
# Windows' own libraries, which every program may import.
WINDOWS_LIBRARIES = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll"}


def compile_faults(compile_commands, sources, windows, x86, sanitized):
    """The switches missing from each compile of a file under `sources`, as
    (file, switch) pairs; a list with no such compile at all is a fault
    too. The benchmark's yardsticks (bench/) are left plain on purpose."""
    with open(compile_commands) as file:
        commands = json.load(file)
    wanted = list(EVERYWHERE)
    if not sanitized:
        wanted += FORTIFIED
    if not windows:
        wanted += ELF_ONLY + (X86_ONLY if x86 else [])
    faults = []
    sources = os.path.abspath(sources) + os.sep
    own = [entry for entry in commands
           if os.path.abspath(entry["file"]).startswith(sources)
           and not os.path.abspath(entry["file"]).startswith(sources + "bench" + os.sep)]
    if not own:
        return [(compile_commands, "no compile of the project's own sources")]
    for entry in own:
        switches = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        faults += [(entry["file"], switch) for switch in wanted if switch not in switches]
        if not sanitized and "-D_FORTIFY_SOURCE=2" in switches and \
                switches.index("-U_FORTIFY_SOURCE") > switches.index("-D_FORTIFY_SOURCE=2"):
            faults.append((entry["file"], "-U_FORTIFY_SOURCE before -D_FORTIFY_SOURCE=2"))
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
