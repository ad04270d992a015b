"""Writes renban_texts.py's texts as a C++ header, so that the C++ tests (the
unit tests and the fuzz target) spell the texts where the Python tests do:
the build runs it, and the header lives in the build tree only.

With --catalogue, it prints instead the text named as the program's
catalogue (src/console/texts.cpp) spells it, for a maintainer to paste
there: a text shown around its URL is two literals, before it and after it.

Usage: renban_texts_header.py PATH_OF_THE_HEADER
       renban_texts_header.py --catalogue TEXT_NAME
"""
import os
import string
import sys

import renban_texts

HEADER = """\
// The program's texts as the tests spell them, written at build time by
// tests/harness/renban_texts_header.py from tests/harness/renban_texts.py,
// where a text is changed: the readable text in UTF-8, which is also what a
// console in UTF-8 shows, and the bytes shown for it in code page 932 from
// Python's cp932 codec, each before the URL and after it.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "console/texts.h"

struct spelled_text {{
    text_id id;
    std::string_view name;
    std::string_view readable;
    std::string_view readable_after_url;
    std::string_view shown;
    std::string_view shown_after_url;
    bool carries_url;
    bool line_break;
}};

inline constexpr std::string_view SPELLED_LINE_BREAK = {line_break};

// clang-format off
inline constexpr spelled_text SPELLED_TEXTS[] = {{
{entries}}};

// What the program shows before the menu choice, and each format's
// questions in their order.
inline constexpr text_id SPELLED_MENU[] = {{{menu}}};
inline constexpr text_id SPELLED_QUESTIONS_1[] = {{{questions_1}}};
inline constexpr text_id SPELLED_QUESTIONS_2[] = {{{questions_2}}};
inline constexpr text_id SPELLED_QUESTIONS_3[] = {{{questions_3}}};
// clang-format on

constexpr bool spelled_in_id_order() {{
    for (int i = 0; i < TEXT_COUNT; ++i) {{
        if (SPELLED_TEXTS[i].id != i) {{
            return false;
        }}
    }}
    return true;
}}
static_assert(std::size(SPELLED_TEXTS) == TEXT_COUNT && spelled_in_id_order(),
              "renban_texts.py's TEXTS holds every text once, in the order of text_id");

// The bytes shown for one text in a console's character set, as
// renban_texts.py's text() makes them: `url` goes in as it is.
inline std::string spelled_bytes(text_id id, std::string_view url = {{}},
                                 text_charset charset = text_charset::cp932) {{
    const spelled_text& text = SPELLED_TEXTS[id];
    const bool utf8 = charset == text_charset::utf8;
    std::string bytes(utf8 ? text.readable : text.shown);
    bytes.append(url).append(utf8 ? text.readable_after_url : text.shown_after_url);
    if (text.line_break) {{
        bytes.append(SPELLED_LINE_BREAK);
    }}
    return bytes;
}}
"""

ENTRY = """\
    // {words}
    {{{name}, "{name}", {readable}, {readable_after}, {shown}, {shown_after}, {carries_url}, {line_break}}},
"""

PLAIN = set(string.ascii_letters + string.digits + string.punctuation + " ") - {'"', "\\"}


def literal_of(units):
    """A C++ string literal of `units`, each a printable ASCII character,
    kept as it is, or the bytes of one character, each as a hex escape; and
    a new literal where a hex digit follows an escape, which would otherwise
    take it in."""
    pieces = []
    escaped = False
    for unit in units:
        if isinstance(unit, str):
            if escaped and unit in string.hexdigits:
                pieces.append('" "')
            pieces.append(unit)
            escaped = False
        else:
            pieces.append("".join(f"\\x{byte:02x}" for byte in unit))
            escaped = True
    return '"' + "".join(pieces) + '"'


def literal(data):
    """A C++ string literal of the bytes `data`: printable ASCII as it is,
    every other byte as a hex escape."""
    return literal_of(chr(byte) if chr(byte) in PLAIN else bytes([byte]) for byte in data)


def catalogue_literal(text):
    """`text` as the catalogue spells it, in code page 932: ASCII as it is,
    each byte of a double-byte character as a hex escape."""
    return literal_of(char if char in PLAIN else char.encode(renban_texts.CP932)
                      for char in text)


def entry(name, words, line_break):
    before, marker, after = words.partition("{url}")
    return ENTRY.format(
        words=words.replace("{url}", "<URL>"), name=name,
        readable=literal(before.encode(renban_texts.UTF8)),
        readable_after=literal(after.encode(renban_texts.UTF8)),
        shown=literal(before.encode(renban_texts.CP932)),
        shown_after=literal(after.encode(renban_texts.CP932)),
        carries_url=str(bool(marker)).lower(), line_break=str(line_break).lower())


def main():
    arguments = sys.argv[1:]
    if len(arguments) not in (1, 2) or (len(arguments) == 2) != (arguments[0] == "--catalogue") \
            or (len(arguments) == 1 and arguments[0].startswith("-")) \
            or (len(arguments) == 2 and arguments[1] not in renban_texts.TEXTS):
        raise SystemExit(__doc__.rsplit("Usage: ", 1)[1].strip())
    if arguments[0] == "--catalogue":
        words, _ = renban_texts.TEXTS[arguments[1]]
        print("\n".join(catalogue_literal(part) for part in words.split("{url}")))
        return
    path = sys.argv[1]
    entries = "".join(entry(name, words, line_break)
                      for name, (words, line_break) in renban_texts.TEXTS.items())
    header = HEADER.format(line_break=literal(renban_texts.LINE_BREAK), entries=entries,
                           menu=", ".join(renban_texts.MENU),
                           **{f"questions_{number}": ", ".join(names)
                              for number, names in renban_texts.QUESTIONS.items()})
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        file.write(header)


if __name__ == "__main__":
    main()
