"""The manual pages, renban(1) in English (man/renban.1) and in Japanese
(man/renban.ja.1), as a reader meets them: mandoc's lint finds nothing to
warn of; man and mandoc render each without a word on standard error and
with no line wider than 80 columns, a full-width character taking two; the
NAME section gives apropos its line; the sections stand in the order that
man-pages(7) gives; the title line names the project's version and the date
of its release in the changelog; and the exit statuses are exactly those
that README.md's "How a run ends" tells of, each signal's status naming
that signal.

Each page is read in a UTF-8 locale that the machine has: the page's own
language where the machine has it, and C's otherwise, as on a machine that
has only C.UTF-8.

Usage: manual_pages_test.py SOURCES
"""
import email.utils
import itertools
import os
import re
import shlex
import signal
import subprocess
import sys
import unicodedata
import unittest

SOURCES = None
COLUMNS = 80

# Each page, the heading of its exit statuses, and the language it is read in.
PAGES = [
    ("renban.1", "EXIT STATUS", "C"),
    ("renban.ja.1", "終了ステータス", "ja_JP"),
]

# What each formatter is run as: man, at MANWIDTH, through groff, which it
# gives its warnings to; and mandoc, at its own width, which is also a man of
# its own.
RENDERERS = {
    "man": ["man", "--warnings", "-l"],
    "mandoc": ["mandoc", "-T", "utf8"],
}

# The sections that man-pages(7) names, in the order it gives them; a page's
# own sections (ANSWERS) may stand between them.
SECTION_ORDER = ["NAME", "SYNOPSIS", "CONFIGURATION", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                 "RETURN VALUE", "ERRORS", "ENVIRONMENT", "FILES", "ATTRIBUTES", "VERSIONS",
                 "STANDARDS", "HISTORY", "NOTES", "CAVEATS", "BUGS", "EXAMPLES", "AUTHORS",
                 "REPORTING BUGS", "COPYRIGHT", "SEE ALSO"]
# The Japanese page's headings, as the English page names them.
JAPANESE_HEADINGS = {"名前": "NAME", "書式": "SYNOPSIS", "説明": "DESCRIPTION",
                     "入力のきまり": "ANSWERS", "終了ステータス": "EXIT STATUS",
                     "環境変数": "ENVIRONMENT", "ファイル": "FILES", "注意": "NOTES",
                     "例": "EXAMPLES", "関連項目": "SEE ALSO"}
# An item of EXIT STATUS: .TP, the status alone as its tag, and what it tells.
STATUS_ITEM = re.compile(r"^\.TP[^\n]*\n(?:\.B )?(\d+)\n(.*?)(?=^\.(?:TP|PP|SH)|\Z)",
                         re.MULTILINE | re.DOTALL)
# Bold and underline as a terminal formatter overstrikes them, and colours.
EMPHASIS = re.compile(r".\x08|\x1b\[[0-9;]*m")


def page_path(page):
    return os.path.join(SOURCES, "man", page)


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def project_version():
    cmake = read(os.path.join(SOURCES, "CMakeLists.txt"))
    return re.search(r"project\(renban\s+VERSION\s+(\d+\.\d+\.\d+)", cmake).group(1)


def utf8_locale(language):
    """The machine's UTF-8 locale for the language, or else C's."""
    offered = subprocess.run(["locale", "-a"], check=True, capture_output=True,
                             text=True).stdout.split()
    for wanted in (language, "C"):
        for name in offered:
            base, _, charset = name.partition(".")
            if base == wanted and charset.replace("-", "").lower() == "utf8":
                return name
    raise AssertionError(f"no UTF-8 locale among {offered}")


def environment(language):
    """The reader's: a UTF-8 locale, an 80-column terminal, and no setting
    of the reader's own for man, groff or the pager."""
    env = {name: value for name, value in os.environ.items()
           if not name.startswith(("LC_", "MAN", "GROFF"))
           and name not in ("LANG", "LANGUAGE", "PAGER", "COLUMNS")}
    env.update(LC_ALL=utf8_locale(language), MANWIDTH=str(COLUMNS))
    return env


def display_width(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def section(text, heading, level):
    """The body of a section, up to the next heading of its level; `level`
    is the pattern of a heading's start (Markdown's "## " or roff's ".SH ")."""
    found = re.search(rf"^{level}\"?{re.escape(heading)}\"?\n(.*?)(?=^{level}|\Z)", text,
                      re.MULTILINE | re.DOTALL)
    assert found, f"no section {heading!r}"
    return found.group(1)


def guide_statuses():
    """The statuses that README.md's "How a run ends" names: those it says a
    run ends with, and the status of each signal that it names, from its
    rule of so much and the signal's number."""
    ends = section(read(os.path.join(SOURCES, "README.md")), "How a run ends", "## ")
    stated = {int(n) for n in re.findall(r"\b(?:is|shows|prints) (\d+)\b", ends)}
    offset = int(re.search(r"\b(\d+) and the signal's number", ends).group(1))
    signalled = {offset + signal.Signals[name] for name in re.findall(r"\bSIG[A-Z]+\b", ends)}
    return stated | signalled, offset


class ManualPages(unittest.TestCase):
    def test_mandoc_lint_finds_nothing(self):
        for page, _, _ in PAGES:
            with self.subTest(page=page):
                lint = subprocess.run(["mandoc", "-T", "lint", "-W", "warning", page_path(page)],
                                      capture_output=True, text=True)
                self.assertEqual(lint.stdout + lint.stderr, "")
                self.assertEqual(lint.returncode, 0)

    def test_renders_quietly_within_80_columns(self):
        for (page, _, language), (renderer, command) in itertools.product(
                PAGES, RENDERERS.items()):
            with self.subTest(page=page, renderer=renderer):
                shown = subprocess.run(command + [page_path(page)], env=environment(language),
                                       capture_output=True, text=True)
                self.assertEqual(shown.stderr, "")
                self.assertEqual(shown.returncode, 0)
                lines = EMPHASIS.sub("", shown.stdout).splitlines()
                self.assertIn("RENBAN(1)", lines[0] if lines else "")
                too_wide = [line for line in lines if display_width(line) > COLUMNS]
                self.assertEqual(too_wide, [])
                if language != "C":
                    # Japanese lines are broken by hand to fit; one that
                    # doesn't is stretched to the margin at its few blanks,
                    # where a tagged paragraph has one wide gap, after its
                    # tag (the title and the foot lines aside).
                    stretched = [line for line in lines if "RENBAN(1)" not in line
                                 and len(re.findall(r"(?<=\S) {3,}(?=\S)", line)) > 1]
                    self.assertEqual(stretched, [])

    def test_name_gives_apropos_its_line(self):
        for page, _, language in PAGES:
            with self.subTest(page=page):
                parsed = subprocess.run(["lexgrog", page_path(page)], env=environment(language),
                                        capture_output=True, text=True)
                self.assertEqual(parsed.returncode, 0, parsed.stdout + parsed.stderr)
                self.assertRegex(parsed.stdout, r': "renban - \S')

    def test_title_line_names_this_release(self):
        """The project's version, and the date of its release, as the
        changelog's newest entry gives it."""
        changelog = read(os.path.join(SOURCES, "cmake", "debian", "changelog"))
        released = email.utils.parsedate_to_datetime(
            re.search(r"^ -- .+ <.+>  (.+)$", changelog, re.MULTILINE).group(1))
        for page, _, _ in PAGES:
            with self.subTest(page=page):
                title = re.search(r"^\.TH (.*)$", read(page_path(page)), re.MULTILINE).group(1)
                # .TH title section date source manual: the source is "renban x.y.z".
                _, _, date, source, *_ = shlex.split(title)
                self.assertEqual(source, f"renban {project_version()}")
                self.assertEqual(date, released.date().isoformat())

    def test_sections_in_the_order_of_man_pages(self):
        """Each page's sections in man-pages(7)'s order, the Japanese page's
        the same as the English page's."""
        def headings(page):
            found = re.findall(r'^\.SH "?([^"\n]+)"?$', read(page_path(page)), re.MULTILINE)
            return [JAPANESE_HEADINGS.get(heading, heading) for heading in found]
        english, japanese = (headings(page) for page, _, _ in PAGES)
        self.assertEqual(japanese, english)
        named = [heading for heading in english if heading in SECTION_ORDER]
        self.assertEqual(named, sorted(named, key=SECTION_ORDER.index))
        self.assertIn("ENVIRONMENT", named)

    def test_exit_statuses_are_the_guides(self):
        statuses, offset = guide_statuses()
        for page, heading, _ in PAGES:
            with self.subTest(page=page):
                items = dict(STATUS_ITEM.findall(
                    section(read(page_path(page)), heading, r"\.SH ")))
                self.assertEqual(sorted(int(status) for status in items), sorted(statuses))
                for status, told in items.items():
                    if int(status) > offset:
                        self.assertIn(signal.Signals(int(status) - offset).name, told, status)


if __name__ == "__main__":
    SOURCES = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
