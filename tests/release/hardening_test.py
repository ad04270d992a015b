"""The build is as hardened as the distributions build the programs they
ship (../harness/hardening.py tells what that is): every compile of the
project's own sources has the switches, and the program has what the link
gives. The test builds and the package builds take the same settings, so
what is tested is what is shipped; the packages' programs are checked by
release.package.

Usage: hardening_test.py --sources DIR --compile-commands FILE [--readelf READELF]
                         --objdump OBJDUMP [--build-type TYPE] [--windows] [--x86]
                         [--sanitized] PROGRAM
"""
import argparse
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import hardening  # noqa: E402

ARGS = None


class Hardening(unittest.TestCase):
    def test_every_compile_has_the_switches(self):
        self.assertEqual(hardening.compile_faults(ARGS.compile_commands, ARGS.sources,
                                                  ARGS.windows, ARGS.x86, ARGS.sanitized,
                                                  optimised=ARGS.build_type != "Debug"), [])

    def test_the_program_has_what_the_link_gives(self):
        self.assertEqual(hardening.program_faults(ARGS.program, ARGS.readelf, ARGS.objdump), [])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("--sources", "--compile-commands", "--objdump"):
        parser.add_argument(option, required=True)
    parser.add_argument("--readelf")
    parser.add_argument("--build-type", default="")
    for flag in ("--windows", "--x86", "--sanitized"):
        parser.add_argument(flag, action="store_true")
    parser.add_argument("program")
    ARGS = parser.parse_args()
    unittest.main(argv=sys.argv[:1], verbosity=2)
