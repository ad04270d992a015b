"""script/setup, which heads the README's two commands, on machines made of
stand-ins: an apt-get and apt-cache that install programs of the test's own
into the one folder on the PATH, a sudo that may refuse, an id that says who
runs it, and a table of prerequisites that names those programs. Nothing
reads standard input, as in CI.

It installs exactly what is missing, once it has said which packages and what
each is for; as root it runs apt-get itself, otherwise through sudo; it
updates package lists that lack what it needs; with nothing missing it runs
nothing. Where it can't install everything, it installs nothing, names all
that is still needed in one message and fails.

Usage: setup_test.py SOURCES
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCES = None

TABLE = """\
# command tool          version package                 for
run       cmake         3.25    cmake                   configuring and building
run       c++           -       g++                     the C++20 compiler
test      wget          -       wget                    the download test
test      clang++       -       clang                   the sanitize preset's compiler
test      clang-runtime -       libclang-rt-{clang}-dev Clang's sanitizers and libFuzzer
fresh     root-maker    -       root-maker              making fresh Debian roots
"""

# What the mirror offers: each package's candidate, as apt-cache gives it.
MIRROR = {"cmake": "3.25.1-1", "g++": "4:12.2.0-3", "wget": "1.21.3-1+deb12u1",
          "clang": "1:14.0-55.7~deb12u1", "libclang-rt-14-dev": "1:14.0.6-12",
          "libclang-rt-16-dev": "1:16.0.6-15", "root-maker": "1.0-1"}


def cmake(version):
    return f'echo "cmake version {version}"'


def clang(version):
    """A clang++ that says its version, and links the probe where its
    runtime is at hand."""
    major = version.split(".")[0]
    return f'[ "$1" != -dumpversion ] || {{ echo {version}; exit 0; }}\n' \
           f'[ -e "$MACHINE/runtime-{major}" ]'


STAND_INS = {
    "id": 'echo "$USER_ID"',
    "sudo": """\
echo "sudo $*" >> "$MACHINE/log"
[ ! -e "$MACHINE/sudo-refuses" ] || { echo "Sorry, try again." >&2; exit 1; }
[ "$1" != -v ] || exit 0
USER_ID=0 exec "$@"
""",
    "apt-cache": """\
[ "$1" = policy ] && [ -e "$MACHINE/lists/$2" ] || exit 0
# In the user's language, as apt's own words are.
case ${LC_ALL:-${LC_MESSAGES:-$LANG}} in
ja_JP*) installed="インストールされているバージョン" candidate="候補" none="(なし)" ;;
*) installed="Installed" candidate="Candidate" none="(none)" ;;
esac
echo "$2:"; echo "  $installed: $none"; echo "  $candidate: $(cat "$MACHINE/lists/$2")"
""",
    "apt-get": f"""\
echo "apt-get $* (as $USER_ID)" >> "$MACHINE/log"
[ "$USER_ID" = 0 ] || {{ echo "E: are you root?" >&2; exit 100; }}
if [ "$1" = update ]; then cp "$MACHINE"/mirror/* "$MACHINE/lists/"; exit 0; fi
program() {{ printf '#!/bin/bash\\n%s\\n' "$2" > "$MACHINE/bin/$1"; chmod +x "$MACHINE/bin/$1"; }}
packages=()
for argument in "${{@:2}}"; do
    case $argument in
    -o | -*=* | DPkg::*) ;;
    -*) ;;
    *) [ -e "$MACHINE/lists/$argument" ] || {{ echo "E: no package $argument" >&2; exit 100; }}
       packages+=("$argument") ;;
    esac
done
for package in "${{packages[@]}}"; do
    case $package in
    cmake) program cmake '{cmake("3.25.1")}' ;;
    g++) program c++ true ;;
    wget) program wget true ;;
    root-maker) program root-maker true ;;
    clang) program clang++ '{clang("14.0.6")}' ;;
    libclang-rt-*) touch "$MACHINE/runtime-$(echo "$package" | cut -d - -f 3)" ;;
    esac
done
""",
}


class Machine:
    """A folder that stands in for a machine: bin, the only folder on the
    PATH; the package lists and the mirror; a log of every call of sudo and
    apt-get."""

    def __init__(self, folder, user_id=0, lists=True, mirror=MIRROR, apt=True, language=None):
        self.folder = folder
        self.language = language
        self.bin = os.path.join(folder, "bin")
        self.user_id = user_id
        self.log = os.path.join(folder, "log")
        for sub in ("bin", "lists", "mirror", "script"):
            os.mkdir(os.path.join(folder, sub))
        for name in ("setup", "clang_runtime_probe.cpp"):
            shutil.copy(os.path.join(SOURCES, "script", name), os.path.join(folder, "script"))
        write(os.path.join(folder, "script", "prerequisites.txt"), TABLE)
        # What the set-up and the stand-ins run besides: the system's own.
        for tool in ("dirname", "sed", "sort", "grep", "cut", "mktemp", "rm", "env", "cat",
                     "cp", "touch", "chmod"):
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        for name, body in STAND_INS.items():
            if apt or not name.startswith("apt-"):
                self.has(name, body)
        for package, version in mirror.items():
            write(os.path.join(folder, "mirror", package), version)
            if lists:
                write(os.path.join(folder, "lists", package), version)

    def has(self, program, body="true"):
        path = os.path.join(self.bin, program)
        write(path, "#!/bin/bash\n" + body + "\n")
        os.chmod(path, stat.S_IRWXU)

    def has_everything(self):
        self.has("cmake", cmake("3.25.1"))
        for program in ("c++", "wget"):
            self.has(program)
        self.has("clang++", clang("14.0.6"))
        write(os.path.join(self.folder, "runtime-14"), "")

    def setup(self, command):
        """Runs script/setup COMMAND; gives its status, what it printed and
        the calls it made of sudo and apt-get."""
        write(self.log, "")
        ran = subprocess.run([shutil.which("bash"), os.path.join(self.folder, "script", "setup"),
                              command], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             env={"PATH": self.bin, "MACHINE": self.folder,
                                  "USER_ID": str(self.user_id),
                                  **({"LANG": self.language} if self.language else {})})
        with open(self.log) as file:
            return ran.returncode, ran.stdout + ran.stderr, file.read().splitlines()


def write(path, text):
    with open(path, "w") as file:
        file.write(text)


def installs(calls):
    return [call for call in calls if call.startswith("apt-get install")]


class Setup(unittest.TestCase):
    def machine(self, **options):
        folder = tempfile.TemporaryDirectory(prefix="renban-setup-")
        self.addCleanup(folder.cleanup)
        return Machine(folder.name, **options)

    def test_with_nothing_missing_runs_and_asks_nothing(self):
        for user_id in (0, 1000):
            machine = self.machine(user_id=user_id)
            machine.has_everything()
            for command in ("run", "test"):
                with self.subTest(user_id=user_id, command=command):
                    self.assertEqual(machine.setup(command), (0, "", []))

    def test_installs_what_is_missing_then_nothing(self):
        install = "apt-get install --yes -o DPkg::Lock::Timeout=600"
        cases = [
            ("as root", dict(user_id=0), [f"{install} cmake wget clang libclang-rt-14-dev (as 0)"]),
            ("in Japanese", dict(language="ja_JP.UTF-8"),
             [f"{install} cmake wget clang libclang-rt-14-dev (as 0)"]),
            ("through sudo, the package lists empty", dict(user_id=1000, lists=False),
             ["sudo -v", "sudo apt-get update -o DPkg::Lock::Timeout=600",
              "apt-get update -o DPkg::Lock::Timeout=600 (as 0)",
              f"sudo env DEBIAN_FRONTEND=noninteractive {install} cmake wget clang "
              "libclang-rt-14-dev", f"{install} cmake wget clang libclang-rt-14-dev (as 0)"]),
        ]
        for what, options, expected_calls in cases:
            with self.subTest(what):
                machine = self.machine(**options)
                machine.has("c++")
                status, printed, calls = machine.setup("test")
                self.assertEqual((status, calls), (0, expected_calls), printed)
                # Said before installing: each package and what it is for.
                said = printed[:printed.index("apt-get install")].split("\n")
                for package, purpose in [("cmake", "configuring and building"),
                                         ("wget", "the download test"),
                                         ("libclang-rt-14-dev",
                                          "Clang's sanitizers and libFuzzer")]:
                    self.assertIn(f"  {package:<28} {purpose}", said)
                self.assertNotIn("g++", said)
                self.assertEqual(machine.setup("test"), (0, "", []))

    def test_only_what_the_command_needs(self):
        # The test command's own rows are the cases above.
        # The fresh rows' tool is a stand-in that no machine has, in /usr/sbin
        # (where the set-up looks too) or anywhere.
        for command, packages in [("run", "cmake g++"), ("fresh", "root-maker")]:
            with self.subTest(command):
                status, printed, calls = self.machine().setup(command)
                self.assertEqual((status, installs(calls)), (
                    0, [f"apt-get install --yes -o DPkg::Lock::Timeout=600 {packages} (as 0)"]),
                    printed)

    def test_clang_runtime_follows_the_installed_clang(self):
        machine = self.machine()
        machine.has_everything()
        machine.has("clang++", clang("16.0.6"))
        status, printed, calls = machine.setup("test")
        self.assertEqual((status, installs(calls)), (
            0, ["apt-get install --yes -o DPkg::Lock::Timeout=600 libclang-rt-16-dev (as 0)"]),
            printed)

    def test_what_cant_be_had_stops_it_naming_all_that_is_needed(self):
        old_cmake = dict(MIRROR, cmake="3.22.1-1ubuntu1.22.04.2")
        no_wget = {package: version for package, version in MIRROR.items() if package != "wget"}
        cases = [
            ("no apt-get", dict(apt=False), [], "there is no apt-get here"),
            ("neither root nor sudo", dict(user_id=1000), [], "needs root"),
            ("sudo refuses", dict(user_id=1000), ["sudo -v"], "sudo refused"),
            ("a package not offered", dict(mirror=no_wget, lists=False), ["apt-get update"],
             "wget (Debian package wget): the system offers no package wget"),
            ("a cmake too old", dict(mirror=old_cmake), ["apt-get update"],
             "cmake 3.25 or later (Debian package cmake): this is CMake 3.22.1, the system "
             "offers 3.22.1 at most"),
        ]
        for what, options, expected_calls, reason in cases:
            with self.subTest(what):
                machine = self.machine(**options)
                if what == "neither root nor sudo":
                    os.remove(os.path.join(machine.bin, "sudo"))
                if what == "sudo refuses":
                    write(os.path.join(machine.folder, "sudo-refuses"), "")
                if what == "a cmake too old":
                    machine.has("cmake", cmake("3.22.1"))
                status, printed, calls = machine.setup("test")
                self.assertNotEqual(status, 0)
                self.assertEqual([call.split(" -o")[0] for call in calls], expected_calls)
                message = printed[printed.index("still needs:"):]
                self.assertIn(reason.lower(), message.lower())
                for needed in ["c++ (Debian package g++)", "clang++ (Debian package clang)",
                               "clang-runtime (Debian package libclang-rt-"]:
                    self.assertIn(needed, message)
                if what == "a cmake too old":
                    self.assertIn("cmake.org", message)
                else:
                    self.assertIn("cmake 3.25 or later (Debian package cmake)", message)


if __name__ == "__main__":
    SOURCES = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
