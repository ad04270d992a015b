"""The packages that users download, as they meet them: each checksum
verifies; the zip and the tar.gz, unpacked into an empty folder, are one
folder holding the program, the guides and the licence; the Debian package
holds the program, the manual pages and the documents where Debian keeps
them, with true fields, and lintian finds nothing in it, pedantic and
experimental tags too; each program is hardened as the distributions build
theirs (../harness/hardening.py), runs from where it was unpacked and writes
its list.

The Windows zip holds renban.exe (static, stripped, its version resource
saying the project's version) beside the guides and the licence as text
files for Notepad: UTF-8 with a byte-order mark and CR LF line ends, no
Markdown link, every file named as the zip names it. The Linux tar.gz holds
bin/renban, the guides and licences in share/doc/renban and the manual
pages in share/man, which is also where `cmake --install` puts them. No text
holds a guide's part for those who build from the sources, nor any command
that builds renban, and no program holds a path of the build. The Linux
program of the packages is static: it needs no library, and the oldest
kernel it runs on is the one that README.md names.

The archives' times are the commit's, or SOURCE_DATE_EPOCH's: one before
1980, which no zip entry can hold, gives the zip's entries 1980-01-01
00:00:00 and the tar.gz's the time as given.

Usage:
  package_test.py --sources DIR --build DIR --cmake CMAKE [--windres WINDRES]
                  [--objdump OBJDUMP] [--readelf READELF] [-- EMULATOR...]
      makes the packages in a folder of their own, as the package workflows
      make them: the zip of the build (a Windows build, whose program the
      package workflow links the same), or for Linux the tar.gz and the
      Debian package of a package build of the sources; checks them, and
      `cmake --install` of the build;
  package_test.py --sources DIR --archive FILE [--windres WINDRES] [--objdump OBJDUMP]
                  [--readelf READELF] [-- EMULATOR...]
      checks a package already made (those in dist/).
"""
import argparse
import email.utils
import gzip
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
import hardening  # noqa: E402
import renban_run  # noqa: E402
import renban_texts  # noqa: E402

ARGS = None
VERSION = None  # the project's, read from CMakeLists.txt
BYTE_ORDER_MARK = b"\xef\xbb\xbf"
GUIDES = ["README.md", "README.ja.md", "LICENSE"]
# The manual pages in the sources, and where they are installed.
MANUAL_PAGES = {"man/renban.1": "share/man/man1/renban.1.gz",
                "man/renban.ja.1": "share/man/ja/man1/renban.1.gz"}
# The authors' address, as the Debian package and README.md give it.
CONTACT = "renban@example.org"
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
# A static program's notices of the C library that it carries: their parts
# apart by a rule (cmake/package.cmake joins them), the library's copyright
# and licence as Debian installs them.
NOTICE_RULE = "\n" + "-" * 77 + "\n\n"
GLIBC_COPYRIGHT = "/usr/share/doc/libc6/copyright"
LGPL = "/usr/share/common-licenses/LGPL-2.1"
# How the notice names the build of the C library: its source package and
# version, as Built-Using names them.
GLIBC_BUILD = re.compile(r"Debian's build of its source package\s+(glibc) (\S+),")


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


def oldest_kernel(program):
    """The oldest Linux that the program's C library runs on, from the ELF
    note that says so (the ABI tag): 3.2.0 and the like."""
    notes = subprocess.run([ARGS.objdump, "-s", "-j", ".note.ABI-tag", program], check=True,
                           capture_output=True, text=True).stdout
    # Lines of an address, up to four words of hex, and the bytes as text.
    words = [word for line in notes.splitlines() if re.match(r" [0-9a-f]+ ", line)
             for word in line.split()[1:5] if re.fullmatch(r"[0-9a-f]{2,8}", word)]
    note = bytes.fromhex("".join(words))
    # name size, description size, type, "GNU\0", then the OS and 3 numbers
    os_kind, *version = struct.unpack_from("<4I", note, 16)
    assert os_kind == 0, "a note for Linux"
    return ".".join(map(str, version))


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


def glibc_source():
    """The source package and version of this machine's C library, which a
    static program built here carries."""
    return tuple(subprocess.run(
        ["dpkg-query", "--show", "--showformat", "${source:Package} ${source:Version}",
         "libc6-dev:amd64"], check=True, capture_output=True, text=True).stdout.split())


def debian_release():
    """The major version of this machine's Debian release, or None."""
    try:
        with open("/etc/os-release") as file:
            release = dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)
    except OSError:
        return None
    if release.get("ID") != "debian":
        return None
    return release.get("VERSION_ID", "").strip('"') or None


def proven_releases():
    """The Debian releases of script/debian-releases.txt, as {role: number}."""
    rows = [line.split() for line in source_bytes("script/debian-releases.txt").decode()
            .splitlines() if line.split() and not line.split()[0].startswith("#")]
    assert all(len(row) == 3 for row in rows), \
        f"script/debian-releases.txt has a row of other than 3 columns: {rows}"
    roles = sorted(role for _, _, role in rows)
    assert roles == ["host", "root"], \
        f"script/debian-releases.txt has one host row and one root row, not {roles}"
    return {role: number for _, number, role in rows}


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
        cls.archives = [ARGS.archive] if ARGS.archive else cls.make_packages(made.name)

    @staticmethod
    def make_packages(folder):
        """The packages as the package workflows make them: the zip of the
        Windows build, whose program they link the same; the Linux packages
        of a build of their own, whose program they link statically."""
        if os.path.exists(os.path.join(ARGS.build, "renban.exe")):
            name = f"renban-{VERSION}-win64"
            command = [sys.executable, os.path.join(ARGS.sources, "cmake", "make_package.py"),
                       "--cmake", ARGS.cmake, "--build", ARGS.build, "--sources", ARGS.sources,
                       "--name", name, "--version", VERSION, "--format", "zip",
                       "--into", folder]
            made = [f"{name}.zip"]
        else:
            build = os.path.join(folder, "build")
            command = ["sh", "-c", '"$0" --preset package-linux -B "$1" -DRENBAN_DIST_DIR="$2" '
                       '&& "$0" --build "$1" --target dist', ARGS.cmake, build, folder]
            made = [f"renban-{VERSION}-Linux-x86_64.tar.gz", f"renban_{VERSION}_amd64.deb"]
        ran = subprocess.run(command, cwd=ARGS.sources, capture_output=True, text=True)
        assert ran.returncode == 0, ran.stdout + ran.stderr
        if not made[0].endswith(".zip"):
            # Its program, hardened as the tests' builds are, was compiled
            # so; the Linux packages are x86-64's alone.
            faults = hardening.compile_faults(os.path.join(build, "compile_commands.json"),
                                              ARGS.sources, windows=False, x86=True,
                                              sanitized=False)
            assert faults == [], faults
        packages = sorted(name for name in os.listdir(folder) if name.startswith("renban"))
        assert packages == sorted(made + [f"{name}.sha256" for name in made]), packages
        return [os.path.join(folder, name) for name in made]

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="renban-package-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def unpack(self, package):
        """Unpacks the package into an empty folder; gives its one folder."""
        into = os.path.join(self.folder, "unpacked", os.path.basename(package))
        os.makedirs(into)
        if package.endswith(".zip"):
            with zipfile.ZipFile(package) as archive:
                archive.extractall(into)
        elif package.endswith(".deb"):
            subprocess.run(["dpkg-deb", "--extract", package, into], check=True)
        else:
            with tarfile.open(package) as archive:
                # Whoever unpacks it gets a folder and files that they own
                # and others may read, the program runnable.
                for member in archive.getmembers():
                    self.assertIn(member.mode, (0o755, 0o644), member.name)
                    self.assertEqual((member.uid, member.gid), (0, 0), member.name)
                # As tar unpacks it, where Python can say so; where it can't,
                # it does anyway.
                unpacked_as_tar = {"filter": "tar"} if hasattr(tarfile, "tar_filter") else {}
                archive.extractall(into, **unpacked_as_tar)
        self.assertEqual(len(os.listdir(into)), 1, "unpacked, it is one folder")
        return os.path.join(into, os.listdir(into)[0])

    def files(self, folder):
        return sorted(os.path.relpath(os.path.join(at, name), folder).replace(os.sep, "/")
                      for at, _, names in os.walk(folder) for name in names)

    def runs_a_dialogue(self, program):
        """The program, started from the folder it was unpacked into, writes
        the list of a dialogue there, its texts in code page 932 under the C
        locale, and under a UTF-8 one in UTF-8 on Linux, with no locale files
        at hand, as a static program has none."""
        utf8 = renban_texts.CP932 if program.endswith(".exe") else renban_texts.UTF8
        for locale, charset in [(None, renban_texts.CP932), ({"LANG": "ja_JP.UTF-8"}, utf8)]:
            with self.subTest(locale=locale):
                # Locale files looked for where there are none.
                screen, listed, status = renban_run.run(ARGS.emulator + [program], TYPED,
                                                        folder=os.path.dirname(program),
                                                        env={"LOCPATH": self.folder},
                                                        locale=locale)
                self.assertEqual((listed, status), (LISTED, 1))
                self.assertTrue(screen.startswith(renban_texts.text("TEXT_INTRO",
                                                                    charset=charset)))
                self.assertIn(renban_texts.text("TEXT_DONE", charset=charset), screen)

    def test_checksum_verifies(self):
        """As a user checks a download: the checksum file beside it."""
        for package in self.archives:
            name = os.path.basename(package)
            with self.subTest(name):
                # In the tool's own words, which a user's locale translates.
                checked = subprocess.run(["sha256sum", "-c", f"{name}.sha256"],
                                         cwd=os.path.dirname(package), capture_output=True,
                                         text=True, env=dict(os.environ, LC_ALL="C"))
                self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
                self.assertEqual(checked.stdout, f"{name}: OK\n")

    def test_package(self):
        for package in self.archives:
            name = os.path.basename(package)
            with self.subTest(name):
                if name.endswith(".zip"):
                    self.assertEqual(name, f"renban-{VERSION}-win64.zip")
                    self.check_windows_package(package)
                elif name.endswith(".deb"):
                    self.assertEqual(name, f"renban_{VERSION}_amd64.deb")
                    self.check_debian_package(package)
                else:
                    self.assertEqual(name, f"renban-{VERSION}-Linux-x86_64.tar.gz")
                    self.check_linux_package(package)

    def check_windows_package(self, package):
        folder = self.unpack(package)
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
        self.check_hardened(program)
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

    def check_linux_package(self, package):
        folder = self.unpack(package)
        self.assertEqual(os.path.basename(folder), f"renban-{VERSION}-Linux-x86_64")
        self.check_installed(folder, packaged=True)

    def check_installed(self, prefix, packaged):
        """bin/renban; the guides and licence as they are in the sources,
        without the part for those who build from them, and in a package the
        licence of the C library that the program carries; the manual pages,
        compressed."""
        documents = [f"share/doc/renban/{guide}" for guide in GUIDES]
        carried = ["share/doc/renban/COPYING.glibc"] if packaged else []
        self.assertEqual(self.files(prefix), sorted(["bin/renban", *documents, *carried,
                                                     *MANUAL_PAGES.values()]))
        for guide, document in zip(GUIDES, documents):
            with open(os.path.join(prefix, document), "rb") as file:
                shown = file.read()
            self.assertEqual(shown, for_users(source_bytes(guide)), document)
            # Describing the zip, a guide names the zip's files too: here
            # the files its links lead to must be at hand.
            self.check_names_and_parts(os.path.dirname(os.path.join(prefix, document)), guide,
                                       shown, named=LINKED_FILES)
        if packaged:
            self.check_glibc_notices(os.path.join(prefix, carried[0]))
        self.check_manual_pages(prefix)
        program = os.path.join(prefix, "bin", "renban")
        self.check_no_build_path(program)
        if packaged:
            self.check_static(program)
            self.check_hardened(program)
        self.runs_a_dialogue(program)

    def check_glibc_notices(self, path):
        """What the program holds of the C library, Debian's copyright of the
        library and the licence's text, apart by a rule; built here, the
        build and the copyright are this machine's, whatever its release
        writes in it."""
        with open(path, encoding="utf-8") as file:
            parts = file.read().split(NOTICE_RULE)
        self.assertEqual(len(parts), 3, "the notice, the library's copyright, the licence")
        holds, copyright, licence = parts
        build = GLIBC_BUILD.search(holds)
        self.assertIsNotNone(build, "the build of the C library named")
        self.assertIn("GNU C Library", copyright)
        self.assertIn("Version 2.1, February 1999", licence)
        if not ARGS.archive:
            self.assertEqual(build.groups(), glibc_source())
            for carried, installed in [(copyright, GLIBC_COPYRIGHT), (licence, LGPL)]:
                with open(installed, encoding="utf-8") as file:
                    self.assertEqual(carried, file.read(), installed)

    def check_manual_pages(self, prefix):
        """The pages of the sources, compressed with no name and no time."""
        for source, installed in MANUAL_PAGES.items():
            with open(os.path.join(prefix, installed), "rb") as file:
                compressed = file.read()
            self.assertEqual(compressed[4:8], b"\0\0\0\0", f"{installed}: no time")
            self.assertEqual(compressed[3] & 0x08, 0, f"{installed}: no name")
            self.assertEqual(gzip.decompress(compressed), source_bytes(source), installed)

    def check_hardened(self, program):
        """What the link gives a hardened program (../harness/hardening.py)."""
        self.assertEqual(hardening.program_faults(program, ARGS.readelf, ARGS.objdump), [])

    def check_static(self, program):
        """No library needed, and the oldest kernel as README.md names it."""
        headers = subprocess.run([ARGS.objdump, "-p", program], check=True, capture_output=True,
                                 text=True).stdout
        self.assertEqual(re.findall(r"^\s*(NEEDED|INTERP)\b.*$", headers, re.MULTILINE), [],
                         "libraries or a loader that the program needs")
        kernel = ".".join(oldest_kernel(program).split(".")[:2])
        named = rf"kernel\s+{re.escape(kernel)}\s+or\s+later".encode()
        self.assertRegex(source_bytes("README.md"), named, "README.md names the oldest kernel")

    def check_debian_package(self, package):
        """Its fields, its files where Debian keeps them, lintian's verdict,
        and the program run from the files unpacked."""
        fields = subprocess.run(["dpkg-deb", "--field", package], check=True,
                                capture_output=True, text=True).stdout
        field = dict(re.findall(r"^([A-Za-z-]+): ?(.*)$", fields, re.MULTILINE))
        for name, value in [("Package", "renban"), ("Version", VERSION),
                            ("Architecture", "amd64"), ("Section", "utils"),
                            ("Priority", "optional"),
                            ("Maintainer", f"The renban authors <{CONTACT}>")]:
            self.assertEqual(field.get(name), value, name)
        self.assertIn(CONTACT.encode(), source_bytes("README.md"), "the contact, as the guide")
        self.assertNotIn("Depends", field, "a static program depends on nothing")
        self.assertNotIn("Recommends", field, "it shows its texts in the character set "
                         "that the locale names, with no converter")
        if not ARGS.archive:  # built here, with this machine's C library
            self.assertEqual(field.get("Built-Using"), "{} (= {})".format(*glibc_source()))
        self.assertRegex(field.get("Built-Using", ""), r"^glibc \(= [^)]+\)$")
        self.assertEqual(field.get("Multi-Arch"), "foreign", "a program that serves any "
                         "architecture's packages alike")
        # A noun phrase, as the Developer's Reference asks of a synopsis.
        self.assertRegex(field.get("Description", ""), r"^maker of lists of image URLs")
        listing = subprocess.run(["dpkg-deb", "--contents", package], check=True,
                                 capture_output=True, text=True).stdout.splitlines()
        self.assertEqual({line.split()[1] for line in listing}, {"root/root"}, "owners")
        usr = self.unpack(package)
        self.assertEqual(os.path.basename(usr), "usr", "every file under /usr")
        documents = ["README.md.gz", "README.ja.md.gz", "changelog.gz", "copyright"]
        self.assertEqual(self.files(usr), sorted(
            ["bin/renban", "share/lintian/overrides/renban",
             *(f"share/doc/renban/{name}" for name in documents), *MANUAL_PAGES.values()]))
        self.check_manual_pages(usr)
        for guide in GUIDES[:2]:
            # Compressed as Debian asks: no name and no time in the header.
            compressed = read_bytes(os.path.join(usr, "share/doc/renban", guide + ".gz"))
            self.assertEqual(compressed[3] & 0x08, 0, f"{guide}.gz: no name")
            self.assertEqual(compressed[4:8], b"\0\0\0\0", f"{guide}.gz: no time")
            self.assertEqual(gzip.decompress(compressed), for_users(source_bytes(guide)), guide)
        self.check_changelog(os.path.join(usr, "share/doc/renban/changelog.gz"))
        # The copyright tells of the build of the C library that Built-Using
        # names, and where Debian keeps its notices.
        copyright = read_bytes(os.path.join(usr, "share/doc/renban/copyright")).decode()
        build = GLIBC_BUILD.search(copyright)
        self.assertIsNotNone(build, "the copyright's notice of the C library")
        self.assertEqual(field.get("Built-Using"), "{} (= {})".format(*build.groups()))
        for installed in (GLIBC_COPYRIGHT, LGPL):
            self.assertIn(installed, copyright)
        # As dpkg counts what the package holds: each file in whole KiB,
        # rounded up, and each folder, its root among them, one.
        kibibytes = [1 if line.startswith("d") else -(-int(line.split()[2]) // 1024)
                     for line in listing]
        self.assertEqual(field.get("Installed-Size"), str(sum(kibibytes)), "Installed-Size")
        # Every tag that lintian has, the pedantic and experimental ones too,
        # as the lintian of the release that the packages are built on (CI's
        # own, script/debian-releases.txt) reads the package. Another
        # release's lintian holds it to its errors and warnings, and may find
        # an override that it no longer needs, which tells nothing of the
        # package.
        verdict = subprocess.run(["lintian", "--pedantic", "--display-experimental",
                                  "--fail-on", "none", package], capture_output=True, text=True)
        self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)
        judged = "EWIPX" if debian_release() == proven_releases()["host"] else "EW"
        told = re.findall(rf"^[{judged}]: .*$", verdict.stdout, re.MULTILINE)
        self.assertEqual([line for line in told if "unused-override" not in line or
                          judged == "EWIPX"], [], "lintian")
        overrides = read_bytes(os.path.join(usr, "share/lintian/overrides/renban")).decode()
        for before, line in zip([""] + overrides.splitlines(), overrides.splitlines()):
            if not line.startswith("#"):
                self.assertTrue(before.startswith("#"), f"an override without its reason: {line}")
        program = os.path.join(usr, "bin", "renban")
        self.check_static(program)
        self.check_hardened(program)
        self.runs_a_dialogue(program)

    def check_changelog(self, path):
        """One entry for each release, newest first, the newest this one, each
        dated no earlier than the one before it, the newest no later than the
        commit that packaged it."""
        with gzip.open(path, "rt", encoding="utf-8") as file:
            changelog = file.read()
        entries = re.findall(r"^renban \((\d+\.\d+\.\d+)\) \S+; urgency=\w+$", changelog,
                             re.MULTILINE)
        self.assertEqual(entries[0], VERSION, "the newest entry")
        numbers = [tuple(map(int, entry.split("."))) for entry in entries]
        self.assertEqual(numbers, sorted(set(numbers), reverse=True), "newest first, once each")
        dates = [email.utils.parsedate_to_datetime(date).timestamp()
                 for date in re.findall(r"^ -- .+ <.+>  (.+)$", changelog, re.MULTILINE)]
        self.assertEqual(len(dates), len(entries), "a trailer for each entry")
        self.assertEqual(dates, sorted(dates, reverse=True), "dated in their order")
        self.assertLessEqual(dates[0], commit_time(), "the newest dated by the time it was made")

    def test_guides_name_this_version(self):
        for guide in ("README.md", "README.ja.md", "DEVELOPING.md"):
            for version in re.findall(r"(?:renban[-_]|[Vv]ersion |バージョン\s*)(\d+\.\d+\.\d+)",
                                      source_bytes(guide).decode()):
                self.assertEqual(version, VERSION, guide)

    def test_guides_name_the_proven_releases(self):
        """The guides name no Debian release but those that CI and the
        maintainers prove, and the paragraph that tells of the proofs names
        each of them, and the newer one as CI's fresh root."""
        releases = proven_releases()
        for guide, proofs, in_ci in [
                ("README.md", "both commands are proven in fresh roots",
                 "in a fresh Debian {} root"),
                ("README.ja.md", "新しい環境で確かめています", "新しい Debian {} の環境"),
                ("DEVELOPING.md", None, None)]:
            text = source_bytes(guide).decode()
            named = set(re.findall(r"Debian (\d+)", text))
            self.assertLessEqual(named, set(releases.values()), f"{guide}: releases not proven")
            if proofs:
                paragraph = next(part for part in re.split(r"\n\s*\n", text) if proofs in part)
                self.assertEqual(set(re.findall(r"Debian (\d+)", paragraph)),
                                 set(releases.values()), f"{guide}: the releases proven")
                self.assertIn(in_ci.format(releases["root"]), " ".join(paragraph.split()),
                              f"{guide}: CI's fresh root")

    def test_install(self):
        prefix = os.path.join(self.folder, "installed")
        subprocess.run([ARGS.cmake, "--install", ARGS.build, "--prefix", prefix], check=True,
                       capture_output=True)
        if os.path.exists(os.path.join(ARGS.build, "renban.exe")):
            # Windows has no documentation folder: all of it lies together, as
            # in the zip. Only the package strips the program.
            self.check_windows_folder(prefix, stripped=False)
        else:
            self.check_installed(prefix, packaged=False)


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
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("emulator", nargs="*")
    ARGS = parser.parse_args()
    ARGS.emulator = renban_run.command(ARGS.emulator)
    VERSION = project_version(ARGS.sources)
    # A package made elsewhere comes without the build to install from.
    tests = [] if not ARGS.archive else [
        "Package.test_package", "Package.test_checksum_verifies",
        "Package.test_guides_name_this_version"]
    unittest.main(argv=sys.argv[:1] + tests, verbosity=2)
