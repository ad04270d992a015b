"""The package that users download, as they meet it: unpacked into an empty
folder, it is one folder holding the program, the guides and the licence,
and the program runs from there and writes its list.

The Windows zip holds renban.exe (static, stripped, its version resource
saying 1.0.0) beside the guides and the licence as text files for Notepad:
UTF-8 with a byte-order mark and CR LF line ends. The Linux tar.gz holds
bin/renban and the guides and licence in share/doc/renban, which is also
where `cmake --install` puts them.

Usage:
  package_test.py --sources DIR --build DIR --cpack CPACK --cmake CMAKE [--windres WINDRES]
                  [-- EMULATOR...]
      makes the package of the build with cpack, in a folder of its own, and
      checks it, and for Linux also `cmake --install`;
  package_test.py --sources DIR --archive FILE [--windres WINDRES] [-- EMULATOR...]
      checks a package already made (those in dist/).
"""
import argparse
import glob
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

import renban_run

ARGS = None
VERSION = "1.0.0"
BYTE_ORDER_MARK = b"\xef\xbb\xbf"
GUIDES = ["README.md", "README.ja.md", "LICENSE"]
# A dialogue of layout 1, and the list it writes.
TYPED = b"1\nimg\n001\n003\njpg\n1\n"
LISTED = b"img001.jpg\r\nimg002.jpg\r\nimg003.jpg\r\n"


def source_bytes(name):
    with open(os.path.join(ARGS.sources, name), "rb") as file:
        return file.read()


def for_notepad(text):
    """A text file as Notepad shows it right on any Windows."""
    return BYTE_ORDER_MARK + text.replace(b"\n", b"\r\n")


def is_stripped_pe(program):
    """No symbol table in the COFF header of a PE file."""
    with open(program, "rb") as file:
        image = file.read()
    header = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[header:header + 4] == b"PE\0\0", "not a PE file"
    symbols_at, symbols = struct.unpack_from("<II", image, header + 4 + 8)
    return symbols_at == 0 and symbols == 0


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        made = tempfile.TemporaryDirectory(prefix="renban-made-")
        cls.addClassCleanup(made.cleanup)
        cls.archive = ARGS.archive or cls.make_package(made.name)

    @staticmethod
    def make_package(folder):
        subprocess.run([ARGS.cpack, "--config", os.path.join(ARGS.build, "CPackConfig.cmake"),
                        "-B", folder], check=True, capture_output=True)
        archives = glob.glob(os.path.join(folder, "renban-*.*"))
        assert len(archives) == 1, archives
        return archives[0]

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
            with open(os.path.join(folder, text), "rb") as file:
                self.assertEqual(file.read(), for_notepad(source_bytes(guide)), text)
        program = os.path.join(folder, "renban.exe")
        self.assertEqual(is_stripped_pe(program), stripped, "renban.exe stripped")
        self.check_version_resource(program)
        self.runs_a_dialogue(program)

    def check_version_resource(self, program):
        """What Windows shows in the file's properties."""
        resources = subprocess.run([ARGS.windres, "-i", program, "-O", "rc"], check=True,
                                   capture_output=True, text=True).stdout
        self.assertRegex(resources, r"FILEVERSION 1, 0, 0, 0")
        self.assertRegex(resources, r"PRODUCTVERSION 1, 0, 0, 0")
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
        """bin/renban, and the guides and licence as they are in the sources."""
        documents = [f"share/doc/renban/{guide}" for guide in GUIDES]
        self.assertEqual(self.files(prefix), sorted(["bin/renban", *documents]))
        for guide, document in zip(GUIDES, documents):
            with open(os.path.join(prefix, document), "rb") as file:
                self.assertEqual(file.read(), source_bytes(guide), document)
        self.runs_a_dialogue(os.path.join(prefix, "bin", "renban"))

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


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--sources", required=True)
    parser.add_argument("--build")
    parser.add_argument("--cpack")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--archive")
    parser.add_argument("--windres")
    parser.add_argument("emulator", nargs="*")
    ARGS = parser.parse_args()
    ARGS.emulator = renban_run.command(ARGS.emulator)
    # A package made elsewhere comes without the build to install from.
    tests = ["Package.test_package"] if ARGS.archive else []
    unittest.main(argv=sys.argv[:1] + tests, verbosity=2)
