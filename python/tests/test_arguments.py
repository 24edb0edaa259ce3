"""Bad arguments raise TypeError or ValueError naming the argument, before the
library is called; the module says which library it runs with."""
from __future__ import annotations

import os
import subprocess
import sys
import unittest

import orvane

IMAGE = orvane.compile("{0x1,[0x2]};")


class Arguments(unittest.TestCase):
    def test_bad_arguments_are_named(self) -> None:
        cases = [
            # call, exception, the words the message must hold
            (lambda: orvane.compile(b"{1,[2]};", header_id="0xA5"), TypeError, "header_id must be an int"),
            (lambda: orvane.compile(b"{1,[2]};", header_id=1 << 32), ValueError, "header_id must be from 0"),
            (lambda: orvane.compile(b"{1,[2]};", header_id=-1), ValueError, "header_id"),
            (lambda: orvane.compile(b"{1,[2]};", shift_count=65536), ValueError, "shift_count must be from 0 to 0xFFFF"),
            (lambda: orvane.compile(b"{1,[2]};", fill=256), ValueError, "fill must be from 0 to 0xFF"),
            (lambda: orvane.compile(b"{1,[2]};", strict=1), TypeError, "strict must be True or False"),
            (lambda: orvane.compile(None), TypeError, "text must be str or bytes, not NoneType"),
            (lambda: orvane.compile(b"{1,[2]};", shift_count=True), TypeError, "shift_count must be an int"),
            (lambda: orvane.dump("{1,[2]};"), TypeError, "image must be bytes, not str"),
            (lambda: orvane.dump(IMAGE, shift_count=2.0), TypeError, "shift_count must be an int"),
            (lambda: orvane.entries(IMAGE, kind="hex"), ValueError, "kind must be 'text', 'image' or 'auto', not 'hex'"),
            (lambda: orvane.entries(IMAGE, kind="auto"), ValueError, "kind must be 'text' or 'image'"),
            (lambda: orvane.build("{1,[2]};"), TypeError, "entries must be a list"),
            (lambda: orvane.build([(1, 2), (3,)]), TypeError, "entries[1] must be an Entry"),
            (lambda: orvane.build([(1, 2), (3, 1 << 32)]), ValueError, "entries[1].value"),
            (lambda: orvane.build([(1, 2)] * (orvane.MAX_ENTRIES + 1)), ValueError, "entries: "),
            (lambda: orvane.diff(IMAGE, IMAGE, after_kind="xml"), ValueError, "after_kind must be"),
            (lambda: orvane.to_hex(IMAGE, record_length=256), ValueError, "record_length must be from 0 to 0xFF"),
            (lambda: orvane.to_hex(IMAGE, base=0xFFFFFFFF), ValueError, "0xFFFFFFFF"),
            (lambda: orvane.to_srec(IMAGE, header=b"x"), TypeError, "header must be str"),
            (lambda: orvane.to_srec(IMAGE, header="a\0b"), ValueError, "header must not hold a NUL"),
            (lambda: orvane.from_hex(b":00000001FF\r\n", base="0"), TypeError, "base must be an int"),
        ]
        for k, (call, exception, words) in enumerate(cases):
            with self.subTest(k, words=words):
                with self.assertRaises(exception) as raised:
                    call()
                self.assertIn(words, str(raised.exception))

    def test_an_input_over_the_limit_is_refused(self) -> None:
        for call in (lambda: orvane.compile(b" " * (orvane.MAX_INPUT_SIZE + 1)),
                     lambda: orvane.dump(b"\0" * (orvane.MAX_INPUT_SIZE + 1)),
                     lambda: orvane.entries(b"\0" * (orvane.MAX_INPUT_SIZE + 1))):
            with self.assertRaises(orvane.Refused) as refused:
                call()
            self.assertIn("ORVANE_MAX_INPUT_SIZE", str(refused.exception))
        # An input exactly at the limit is read.
        self.assertEqual(len(orvane.compile(b"{1,[2]};" + b" " * (orvane.MAX_INPUT_SIZE - 8))), 16)

    def test_the_module_and_its_library(self) -> None:
        self.assertEqual(orvane.library_version.split(".")[0], "1")
        self.assertGreaterEqual(tuple(map(int, orvane.library_version.split("."))),
                                tuple(map(int, orvane.__version__.split("."))))
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(orvane.__file__), "py.typed")))

    def test_a_missing_library_is_a_clear_import_error(self) -> None:
        # The module imported in a process whose loader finds no liborvane.so.1.
        probe = ("import ctypes, sys\n"
                 "def refuse(*a, **k): raise OSError('not found')\n"
                 "ctypes.CDLL = refuse\n"
                 "try:\n"
                 "    import orvane\n"
                 "except ImportError as e:\n"
                 "    print(e)\n")
        done = subprocess.run([sys.executable, "-c", probe], capture_output=True, text=True, timeout=60,
                              env={**os.environ, "PYTHONPATH": os.path.dirname(os.path.dirname(orvane.__file__))})
        self.assertIn("orvane: cannot load liborvane.so.1 (not found); install liborvane1", done.stdout)

    def test_a_library_of_another_version_is_refused_at_import(self) -> None:
        probe = ("import ctypes\n"
                 "real = ctypes.CDLL\n"
                 "class Old:\n"
                 "    def __init__(self, *a, **k): self.lib = real(*a, **k)\n"
                 "    def __getattr__(self, name):\n"
                 "        if name == 'orvane_version_number':\n"
                 "            f = lambda: 20001\n"
                 "            return f\n"
                 "        return getattr(self.lib, name)\n"
                 "ctypes.CDLL = Old\n"
                 "try:\n"
                 "    import orvane\n"
                 "except ImportError as e:\n"
                 "    print(e)\n")
        done = subprocess.run([sys.executable, "-c", probe], capture_output=True, text=True, timeout=60,
                              env={**os.environ, "PYTHONPATH": os.path.dirname(os.path.dirname(orvane.__file__))})
        self.assertIn("liborvane.so.1 is liborvane 2.0.1; this module needs liborvane 1.0.0 or a later 1.y",
                      done.stdout)


if __name__ == "__main__":
    unittest.main()
