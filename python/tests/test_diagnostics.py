"""Diagnostics: the findings of a refused or warned text are those the
command's -explain gives, at the same places; the hand-broken texts of the
places table refuse (or warn) at the place a person edits; warnings and notes of
an accepted call arrive through the warnings module."""
from __future__ import annotations

import unittest
import warnings
from typing import List, Tuple

import orvane
from command import explained, needs_command, places, run


def findings(text: bytes) -> Tuple[bool, List[orvane.Diagnostic]]:
    """(accepted, diagnostics) of compiling the text."""
    with warnings.catch_warnings(record=True) as told:
        warnings.simplefilter("always")
        try:
            orvane.compile(text)
        except orvane.Refused as refused:
            return False, list(refused.diagnostics)
    return True, [w.message.diagnostic for w in told if isinstance(w.message, orvane.OrvaneWarning)]


class DiagnosticsAsExplained(unittest.TestCase):
    def test_the_places_table(self) -> None:
        rows = places()
        if not rows:
            self.skipTest("no places table: set ORVANE_PLACES_TABLE to tests/editors/places.txt")
        command = needs_command(self)
        for row in rows:
            with self.subTest(row.text):
                accepted, diagnostics = findings(row.text)
                self.assertEqual(accepted, row.severity == "warning")
                first = diagnostics[0]
                self.assertEqual((first.severity.value, first.line, first.column),
                                 (row.severity, row.line, row.column))
                got = run(command, {"cfg.txt": row.text}, "-if", "cfg.txt", "-ob", "out.bin", "-explain")
                self.assertEqual(explained(got.stderr, "cfg.txt"),
                                 [(d.severity.value, d.line, d.column, d.message) for d in diagnostics])
                # The offset is the byte of the text as given where the line and column point.
                for d in diagnostics:
                    lines = row.text.split(b"\n")
                    start = sum(len(line) + 1 for line in lines[:d.line - 1])
                    self.assertLessEqual(d.offset, len(row.text))
                    self.assertGreaterEqual(d.offset, start)

    def test_an_image_is_explained_by_its_bytes(self) -> None:
        command = needs_command(self)
        data = b"\xa5\xa5\xa5\xa5" + (1).to_bytes(4, "little") + b"\xff\xff\xff\xff"
        for header_id, shift_count in ((0x1, 0), (0xA5A5A5A5, 0)):
            with self.subTest(header_id=header_id):
                got = run(command, {"in.bin": data + b"\x00"}, "-ib", "in.bin", "-of", "out.txt", "-chd",
                          f"0x{header_id:X}", "-explain")
                try:
                    with warnings.catch_warnings(record=True) as told:
                        warnings.simplefilter("always")
                        orvane.dump(data + b"\x00", header_id, shift_count)
                    diagnostics = [w.message.diagnostic for w in told]
                except orvane.Refused as refused:
                    diagnostics = list(refused.diagnostics)
                self.assertTrue(diagnostics)
                # The library names its own arguments where the command names its options.
                words = [(s, line, column, m.replace("-off ", "shift_count ").replace("-chd ", "header_id "))
                         for s, line, column, m in explained(got.stderr, "in.bin")]
                self.assertEqual(words, [(d.severity.value, 0, 0, d.message) for d in diagnostics])

    def test_a_refusal_carries_its_trace(self) -> None:
        with self.assertRaises(orvane.Refused) as refused:
            orvane.compile("{0x1,[0x2]}\n{0x3,[0x4]};\n")
        errors = [d for d in refused.exception.diagnostics if d.severity is orvane.Severity.ERROR]
        self.assertTrue(errors)
        self.assertTrue(all(d.trace is None or 0 <= d.trace <= 16 for d in refused.exception.diagnostics))
        self.assertIn(f"{errors[0].line}:{errors[0].column}: error: ", str(refused.exception))

    def test_warnings_and_notes_come_through_the_warnings_module(self) -> None:
        text = "{0x10,[0x1]},\n{0x10,[0x2]},\n{0xFFFFFFFF,[0xFFFFFFFF]};\n"
        with warnings.catch_warnings(record=True) as told:
            warnings.simplefilter("always")
            image = orvane.compile(text)
        self.assertEqual(len(image), 4 + 3 * 8 + 4)
        self.assertEqual([(type(w.message), w.message.diagnostic.line) for w in told],
                         [(orvane.OrvaneWarning, 2), (orvane.OrvaneNote, 3)])
        self.assertEqual(told[0].filename, __file__)  # the caller's line, not the module's
        # An accepted text with nothing to tell warns of nothing; notes can be kept quiet.
        with warnings.catch_warnings(record=True) as told:
            warnings.simplefilter("always")
            warnings.simplefilter("ignore", orvane.OrvaneNote)
            orvane.compile("{0x10,[0x1]};")
            orvane.compile(text)
        self.assertEqual([type(w.message) for w in told], [orvane.OrvaneWarning])
        # As errors, they stop the call.
        with warnings.catch_warnings():
            warnings.simplefilter("error", orvane.OrvaneWarning)
            with self.assertRaises(orvane.OrvaneWarning):
                orvane.compile(text)


if __name__ == "__main__":
    unittest.main()
