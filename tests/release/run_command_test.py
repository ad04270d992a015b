"""The README's run command needs only CMake and a C++20 compiler: with
GoogleTest and Python out of CMake's reach, the sources configure, build
renban and nothing else, and renban runs, in Japanese at a UTF-8 terminal.
Asked for the tests on such a machine, configuring stops and names all that
is missing at once, and the run command, as the README gives it, still works
afterwards.

Usage: run_command_test.py CMAKE SOURCES
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402
import renban_texts  # noqa: E402

CMAKE = None
SOURCES = None
# Out of CMake's reach, as on a machine that has neither.
NO_GOOGLETEST = ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DGTEST_SOURCE_DIR=/nonexistent"]
NO_PYTHON = ["-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"]


LISTED = b"img001.jpg\r\nimg002.jpg\r\nimg003.jpg\r\n"


def readme_run_command():
    """The command that README.md gives for building and running renban."""
    with open(os.path.join(SOURCES, "README.md")) as file:
        return re.search(r"^    (script/setup run && cmake -S \. -B build .*\./build/renban)$",
                         file.read(), re.MULTILINE).group(1)


def builds_and_outputs(folder, names):
    """What a copy of the sources leaves out: git's own folder, and at the
    top the build folders, the packages and a list left by a run."""
    if os.path.abspath(folder) != os.path.abspath(SOURCES):
        return []
    return [name for name in names
            if name in (".git", "dist", "uho.txt") or name.startswith("build")]


def executables(folder):
    return sorted(name for _, _, names in os.walk(folder) for name in names
                  if name in ("renban", "renban_tests", "flow_replay", "reference",
                              "fprintf_loop"))


class RunCommand(unittest.TestCase):
    def setUp(self):
        build = tempfile.TemporaryDirectory(prefix="renban-run-command-")
        self.addCleanup(build.cleanup)
        self.build = build.name

    def configure(self, *options):
        return subprocess.run([CMAKE, "-S", SOURCES, "-B", self.build, *options],
                              capture_output=True, text=True)

    def test_builds_and_runs_renban_alone(self):
        configured = self.configure(*NO_GOOGLETEST, *NO_PYTHON)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        subprocess.run([CMAKE, "--build", self.build, "-j", "2"], check=True,
                       capture_output=True)
        self.assertEqual(executables(self.build), ["renban"])
        # As at a UTF-8 terminal: the Japanese in UTF-8.
        screen, listed, status = renban_run.run(os.path.join(self.build, "renban"),
                                                b"1 img 001 003 jpg 1\n",
                                                locale=renban_run.UTF8_LOCALE)
        self.assertEqual((listed, status), (LISTED, 1))
        self.assertTrue(screen.startswith(renban_texts.text("TEXT_INTRO",
                                                            charset=renban_texts.UTF8)))

    def test_survives_a_test_configure_that_stopped(self):
        # A copy of the sources, as the presets build inside them.
        sources = os.path.join(self.build, "renban")
        shutil.copytree(SOURCES, sources, ignore=builds_and_outputs)
        tests = subprocess.run([CMAKE, "--preset", "default", *NO_GOOGLETEST], cwd=sources,
                               capture_output=True)
        self.assertNotEqual(tests.returncode, 0, "without GoogleTest the tests can't be built")
        # The README's cmake is the one under test.
        path = os.path.dirname(os.path.abspath(CMAKE)) + os.pathsep + os.environ["PATH"]
        ran = subprocess.run(["sh", "-c", readme_run_command()], cwd=sources,
                             input=b"1 img 001 003 jpg 1\n", capture_output=True,
                             env=dict(os.environ, PATH=path))
        self.assertEqual(ran.returncode, 1, ran.stderr.decode(errors="replace"))
        with open(os.path.join(sources, "uho.txt"), "rb") as file:
            self.assertEqual(file.read(), LISTED)

    def test_tests_asked_for_name_all_that_is_missing(self):
        # Beside GoogleTest and Python: no MinGW-w64, and a clang 99 that
        # can't link its sanitizers' runtime, which is named after it.
        clang = os.path.join(self.build, "clang++")
        with open(clang, "w") as file:
            file.write("#!/bin/sh\n[ \"$1\" = -dumpversion ] && echo 99.1.0\n")
        os.chmod(clang, 0o755)
        configured = self.configure(*NO_GOOGLETEST, *NO_PYTHON, f"-DCLANGXX={clang}",
                                    "-DX86_64_W64_MINGW32_GXX_WIN32=/nonexistent",
                                    "-DBUILD_TESTING=ON")
        self.assertNotEqual(configured.returncode, 0)
        said = " ".join(configured.stderr.split())
        for named in ["libgtest-dev", "python3", "g++-mingw-w64-x86-64-win32",
                      "libclang-rt-99-dev"]:
            self.assertIn(f"(Debian package {named})", said)
        self.assertNotIn("(Debian package clang)", said)


if __name__ == "__main__":
    CMAKE, SOURCES = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
