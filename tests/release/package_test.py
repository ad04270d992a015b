"""The package that users download, as they meet it: its checksum verifies,
and unpacked into an empty folder it is one folder holding the program, the
guides and the licence; the program runs from there and writes its list.

The Windows zip holds renban.exe (static, stripped, its version resource
saying the project's version) beside the guides and the licence as text
files for Notepad: UTF-8 with a byte-order mark and CR LF line ends, no
Markdown link, every file named as the zip names it. The Linux tar.gz holds
bin/renban and the guides and licence in share/doc/renban, which is also
where `cmake --install` puts them. No text holds a guide's part for those
who build from the sources, nor any command that builds renban, and neither
program holds a path of the build. The Linux package made for release needs
exactly the glibc and C++ library that README.md says (a build on a newer
system may need newer ones).

The archives' times are the commit's, or SOURCE_DATE_EPOCH's: one before
1980, which no zip entry can hold, gives the zip's entries 1980-01-01
00:00:00 and the tar.gz's the time as given.

Usage:
  package_test.py --sources DIR --build DIR --cmake CMAKE [--windres WINDRES]
                  [--objdump OBJDUMP] [-- EMULATOR...]
      makes the package of the build as target dist makes it, in a folder of
      its own, and checks it and `cmake --install`;
  package_test.py --sources DIR --archive FILE [--windres WINDRES] [--objdump OBJDUMP]
                  [-- EMULATOR...]
      checks a package already made (those in dist/).
"""
import argparse
import glob
import importlib
import io
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import renban_run  # noqa: E402

ARGS = None
VERSION = None  # the project's, read from CMakeLists.txt
BYTE_ORDER_MARK = b"\xef\xbb\xbf"
GUIDES = ["README.md", "README.ja.md", "LICENSE"]
SOURCES_PART_BEGINS = b"<!-- from the sources -->"
FROM_THE_SOURCES = re.compile(SOURCES_PART_BEGINS + rb".*<!-- end: from the sources -->\n",
                              re.DOTALL)
# The names of the project's own texts, as a text may name them.
TEXT_NAMES = re.compile(rb"\b(?:README(?:\.ja)?\.(?:md|txt)|LICENSE(?:\.txt)?|DEVELOPING\.md)\b")
# Commands that build renban from its sources, which the packages' texts
# leave to the sources' guides.
BUILD_COMMANDS = re.compile(
    rb"script/setup|cmake -S|cmake --build|cmake --workflow|\./build/renban")
# The files that a Markdown text's links lead to.
LINKED_FILES = re.compile(rb"\]\(([^)#:]+)\)")
# The rows of a Markdown table, below its headings and the line under them.
TABLE_ROWS = re.compile(r"^\|[-| :]+\|\n((?:\|[^\n]*\|\n)+)", re.MULTILINE)
# A half-width blank that stands between 「」 and the words beside them, not
# one that indents a line or follows a heading's marks or a list's dash.
BLANK_BESIDE_QUOTES = re.compile(r"[^ \r\n#-] +「|」 +[^ \r\n]")
# A dialogue of format 1, and the list it writes.
TYPED = b"1\nimg\n001\n003\njpg\n1\n"
LISTED = b"img001.jpg\r\nimg002.jpg\r\nimg003.jpg\r\n"


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def source_bytes(name):
    return read_bytes(os.path.join(ARGS.sources, name))


def project_version(sources):
    with open(os.path.join(sources, "CMakeLists.txt")) as file:
        return re.search(r"project\(renban VERSION (\d+\.\d+\.\d+)", file.read()).group(1)


def for_users(text):
    """A guide without its part for those who build from the sources."""
    return FROM_THE_SOURCES.sub(b"", text)


def newest_symbol_versions(program):
    """The newest version of each of glibc's, libstdc++'s and the C++ ABI's
    symbols that the program needs, as GLIBC_2.34 and the like."""
    symbols = subprocess.run([ARGS.objdump, "-T", program], check=True, capture_output=True,
                             text=True).stdout
    newest = {}
    for library, version in re.findall(r"\b(GLIBC|GLIBCXX|CXXABI)_([\d.]+)\b", symbols):
        numbers = tuple(int(n) for n in version.split("."))
        newest[library] = max(newest.get(library, numbers), numbers)
    return {f"{library}_{'.'.join(map(str, numbers))}" for library, numbers in newest.items()}


def coff_header(program):
    """The time stamp, and where the symbol table lies and how many symbols
    it holds, from the COFF header of a PE file."""
    with open(program, "rb") as file:
        image = file.read()
    header = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[header:header + 4] == b"PE\0\0", "not a PE file"
    return struct.unpack_from("<III", image, header + 4 + 4)


def is_stripped_pe(program):
    """No symbol table in the COFF header of a PE file."""
    _, symbols_at, symbols = coff_header(program)
    return symbols_at == 0 and symbols == 0


def commit_time():
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    return int(subprocess.run(["git", "-C", ARGS.sources, "log", "-1", "--format=%ct"],
                              check=True, capture_output=True, text=True).stdout)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        made = tempfile.TemporaryDirectory(prefix="renban-made-")
        cls.addClassCleanup(made.cleanup)
        cls.archive = ARGS.archive or cls.make_package(made.name)

    @staticmethod
    def make_package(folder):
        """The package of the build, as target dist makes it."""
        windows = os.path.exists(os.path.join(ARGS.build, "renban.exe"))
        name = f"renban-{VERSION}-{'win64' if windows else 'Linux'}"
        made = subprocess.run(
            [sys.executable, os.path.join(ARGS.sources, "cmake", "make_package.py"),
             "--cmake", ARGS.cmake, "--build", ARGS.build, "--sources", ARGS.sources,
             "--name", name, "--format", "zip" if windows else "tar.gz", "--into", folder],
            capture_output=True, text=True)
        assert made.returncode == 0, made.stdout + made.stderr
        archives = glob.glob(os.path.join(folder, "renban-*"))
        assert len(archives) == 2, archives
        return os.path.join(folder, f"{name}.{'zip' if windows else 'tar.gz'}")

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="renban-package-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def unpack(self):
        """Unpacks the package into an empty folder; gives its one folder."""
        into = os.path.join(self.folder, "unpacked")
        if self.archive.endswith(".zip"):
            with zipfile.ZipFile(self.archive) as archive:
                archive.extractall(into)
        else:
            with tarfile.open(self.archive) as archive:
                archive.extractall(into)
        self.assertEqual(len(os.listdir(into)), 1, "unpacked, it is one folder")
        return os.path.join(into, os.listdir(into)[0])

    def files(self, folder):
        return sorted(os.path.relpath(os.path.join(at, name), folder).replace(os.sep, "/")
                      for at, _, names in os.walk(folder) for name in names)

    def runs_a_dialogue(self, program):
        """The program, started from the folder it was unpacked into, writes
        the list of a dialogue there."""
        screen, listed, status = renban_run.run(ARGS.emulator + [program], TYPED,
                                                folder=os.path.dirname(program))
        self.assertEqual((listed, status), (LISTED, 1))
        self.assertIn("ファイルへの出力が完了しました".encode("cp932"), screen)

    def test_checksum_verifies(self):
        """As a user checks a download: the checksum file beside it."""
        checked = subprocess.run(["sha256sum", "-c", os.path.basename(self.archive) + ".sha256"],
                                 cwd=os.path.dirname(self.archive), capture_output=True,
                                 text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertEqual(checked.stdout, f"{os.path.basename(self.archive)}: OK\n")

    def test_package(self):
        name = os.path.basename(self.archive)
        if name.endswith(".zip"):
            self.assertEqual(name, f"renban-{VERSION}-win64.zip")
            self.check_windows_package()
        else:
            self.assertEqual(name, f"renban-{VERSION}-Linux.tar.gz")
            self.check_linux_package()

    def check_windows_package(self):
        folder = self.unpack()
        self.assertEqual(os.path.basename(folder), f"renban-{VERSION}-win64")
        self.check_windows_folder(folder)

    def check_windows_folder(self, folder, stripped=True):
        """renban.exe beside the guides and the licence for Notepad."""
        self.assertEqual(self.files(folder),
                         ["LICENSE.txt", "README.ja.txt", "README.txt", "renban.exe"])
        for guide, text in [("README.md", "README.txt"), ("README.ja.md", "README.ja.txt"),
                            ("LICENSE", "LICENSE.txt")]:
            with self.subTest(text):
                with open(os.path.join(folder, text), "rb") as file:
                    shown = file.read()
                self.assertTrue(shown.startswith(BYTE_ORDER_MARK), "a byte-order mark")
                self.assertFalse(b"\n" in shown.replace(b"\r\n", b""), "only CR LF line ends")
                self.assertFalse(b"](" in shown, "no Markdown link")
                self.assertFalse(b"`" in shown, "no Markdown code")
                text_shown = shown.decode("utf-8-sig")
                self.check_tables(guide, text_shown)
                self.assertEqual(re.findall(r"(?m)^#+[^# \r\n].*$", text_shown), [],
                                 "headings whose marks run into their words")
                self.check_names_and_parts(folder, guide, shown)
        program = os.path.join(folder, "renban.exe")
        self.assertEqual(is_stripped_pe(program), stripped, "renban.exe stripped")
        # No time of building: none where linked, the commit's where stripped.
        self.assertEqual(coff_header(program)[0], commit_time() if stripped else 0)
        self.check_version_resource(program)
        self.check_no_build_path(program)
        self.runs_a_dialogue(program)

    def check_names_and_parts(self, folder, guide, shown, named=TEXT_NAMES):
        """Every text of the project that `shown` names (as `named` finds
        them) lies beside it under that name; the guide's part for the
        sources is left out, with every command that builds renban, and the
        rest of the guide is there."""
        for name in set(named.findall(shown)):
            self.assertIn(name.decode(), os.listdir(folder), f"{guide} names {name}")
        self.assertEqual(BUILD_COMMANDS.findall(shown), [], f"{guide}: building from the sources")
        source = source_bytes(guide)
        if SOURCES_PART_BEGINS in source:
            self.assertFalse(b"from the sources" in shown, "the part for the sources")
        for line in for_users(source).splitlines():
            if line.startswith(b"## "):
                self.assertTrue(line.replace(b"**", b"") in shown, f"the heading {line!r}")

    def check_tables(self, guide, shown):
        """A guide's tables as plain text, for a font in which no column would
        line up: no line of a Markdown table, and each row an entry that its
        first cell begins. In Japanese no half-width blank stands beside 「」."""
        self.assertEqual(re.findall(r"(?m)^\|.*$", shown), [], "lines of a Markdown table")
        firsts = [row.split("|")[1].strip()
                  for rows in TABLE_ROWS.findall(source_bytes(guide).decode())
                  for row in rows.splitlines()]
        self.assertEqual([first for first in firsts if "`" not in first and
                          not re.search(rf"(?m)^{re.escape(first)}", shown)], [],
                         "rows that begin no entry")
        if guide.endswith(".ja.md"):
            self.assertEqual(BLANK_BESIDE_QUOTES.findall(shown), [],
                             "half-width blanks beside 「」")

    def check_no_build_path(self, program):
        with open(program, "rb") as file:
            image = file.read()
        for path in filter(None, [ARGS.sources, ARGS.build]):
            self.assertNotIn(os.path.abspath(path).encode(), image, "a path of the build")

    def check_version_resource(self, program):
        """What Windows shows in the file's properties."""
        resources = subprocess.run([ARGS.windres, "-i", program, "-O", "rc"], check=True,
                                   capture_output=True, text=True).stdout
        numbers = ", ".join(VERSION.split(".")) + ", 0"
        self.assertRegex(resources, rf"FILEVERSION {numbers}")
        self.assertRegex(resources, rf"PRODUCTVERSION {numbers}")
        for field, value in [("ProductName", "renban"), ("ProductVersion", VERSION),
                             ("FileVersion", VERSION), ("OriginalFilename", "renban.exe"),
                             ("LegalCopyright", "Copyright (c) 2026 the renban authors")]:
            self.assertRegex(resources, rf'VALUE "{field}", "{re.escape(value)}"')
        self.assertRegex(resources, r'VALUE "FileDescription", L"\\x9023\\x756a')  # 連番

    def check_linux_package(self):
        folder = self.unpack()
        self.assertEqual(os.path.basename(folder), f"renban-{VERSION}-Linux")
        self.check_installed(folder)

    def check_installed(self, prefix):
        """bin/renban, and the guides and licence as they are in the sources,
        without the part for those who build from them."""
        documents = [f"share/doc/renban/{guide}" for guide in GUIDES]
        self.assertEqual(self.files(prefix), sorted(["bin/renban", *documents]))
        for guide, document in zip(GUIDES, documents):
            with open(os.path.join(prefix, document), "rb") as file:
                shown = file.read()
            self.assertEqual(shown, for_users(source_bytes(guide)), document)
            # Describing the zip, a guide names the zip's files too: here
            # the files its links lead to must be at hand.
            self.check_names_and_parts(os.path.dirname(os.path.join(prefix, document)), guide,
                                       shown, named=LINKED_FILES)
        program = os.path.join(prefix, "bin", "renban")
        self.check_no_build_path(program)
        if ARGS.archive:
            self.check_what_the_program_needs(program)
        self.runs_a_dialogue(program)

    def check_what_the_program_needs(self, program):
        """The newest glibc and C++ library symbol versions that the program
        needs, as README.md states them."""
        stated = re.search(rb"symbol versions\s+are\s+(GLIBC_[\d.]+),\s+(GLIBCXX_[\d.]+)\s+and"
                           rb"\s+(CXXABI_[\d.]+)", source_bytes("README.md"))
        self.assertIsNotNone(stated, "README.md states what the Linux program needs")
        self.assertEqual(newest_symbol_versions(program), {v.decode() for v in stated.groups()})

    def test_guides_name_this_version(self):
        for guide in ("README.md", "README.ja.md", "DEVELOPING.md"):
            for version in re.findall(rb"(?:renban-|[Vv]ersion )(\d+\.\d+\.\d+)",
                                      source_bytes(guide)):
                self.assertEqual(version.decode(), VERSION, guide)

    def test_install(self):
        prefix = os.path.join(self.folder, "installed")
        subprocess.run([ARGS.cmake, "--install", ARGS.build, "--prefix", prefix], check=True,
                       capture_output=True)
        if self.archive.endswith(".zip"):
            # Windows has no documentation folder: all of it lies together, as
            # in the zip. Only the package strips the program.
            self.check_windows_folder(prefix, stripped=False)
        else:
            self.check_installed(prefix)


class ArchiveTimes(unittest.TestCase):
    """make_package.py's writers on a tiny staged folder, given the time of
    SOURCE_DATE_EPOCH: a time before 1980, which a zip entry can't hold, gives
    the zip's entries the earliest one it can and the tar.gz's the time as
    given; the same time gives the same bytes."""

    def test_times(self):
        sys.path.insert(0, os.path.join(ARGS.sources, "cmake"))
        make_package = importlib.import_module("make_package")
        earliest = (1980, 1, 1, 0, 0, 0)
        with tempfile.TemporaryDirectory(prefix="renban-times-") as folder:
            root = os.path.join(folder, "renban")
            os.mkdir(root)
            with open(os.path.join(root, "README.md"), "wb") as file:
                file.write(b"text\n")

            def made(epoch, name):
                make_package.write_zip(root, f"{name}.zip", epoch)
                make_package.write_tar_gz(root, f"{name}.tar.gz", epoch)
                return [read_bytes(f"{name}.{suffix}") for suffix in ("zip", "tar.gz")]

            for epoch, zipped in [(0, earliest), (315532799, earliest),  # 1979's last second
                                  (1700000000, (2023, 11, 14, 22, 13, 20))]:
                with self.subTest(epoch=epoch):
                    first = made(epoch, os.path.join(folder, "first"))
                    self.assertEqual(made(epoch, os.path.join(folder, "second")), first,
                                     "the same bytes each time")
                    with zipfile.ZipFile(io.BytesIO(first[0])) as archive:
                        self.assertEqual({info.date_time for info in archive.infolist()},
                                         {zipped})
                    with tarfile.open(fileobj=io.BytesIO(first[1])) as archive:
                        self.assertEqual({info.mtime for info in archive.getmembers()}, {epoch})


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--sources", required=True)
    parser.add_argument("--build")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--archive")
    parser.add_argument("--windres")
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("emulator", nargs="*")
    ARGS = parser.parse_args()
    ARGS.emulator = renban_run.command(ARGS.emulator)
    VERSION = project_version(ARGS.sources)
    # A package made elsewhere comes without the build to install from.
    tests = [] if not ARGS.archive else [
        "Package.test_package", "Package.test_checksum_verifies",
        "Package.test_guides_name_this_version"]
    unittest.main(argv=sys.argv[:1] + tests, verbosity=2)
