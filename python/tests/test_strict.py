"""Strict reading: every image strict dump() accepts compiles back, and builds
back from its entries, to the same bytes; what it would lose is refused at its
byte."""
from __future__ import annotations

import unittest
import warnings

import orvane


def words(*values: int) -> bytes:
    return b"".join(v.to_bytes(4, "little") for v in values)


HEADER = 0xA5A5A5A5
END = 0xFFFFFFFF


class StrictRoundTrips(unittest.TestCase):
    def test_accepted_images_come_back_byte_for_byte(self) -> None:
        images = [
            # name, image, header_id, shift_count, fill
            ("no entries", words(HEADER, END), HEADER, 0, 0xFF),
            ("entries", words(HEADER, 0x10, 0x12345678, 0x20, 0, END), HEADER, 0, 0xFF),
            ("shift bytes", b"\x00\x00\x00" + words(0xAA55, 1, 2, END), 0xAA55, 3, 0x00),
            ("0xFFFFFFFF as the last value", words(HEADER, 1, END, END), HEADER, 0, 0xFF),
        ]
        for name, image, header_id, shift_count, fill in images:
            with self.subTest(name):
                text = orvane.dump(image, header_id, shift_count, strict=True, fill=fill)
                with warnings.catch_warnings(record=True) as told:
                    warnings.simplefilter("always")
                    self.assertEqual(orvane.compile(text, header_id, shift_count, fill, strict=True), image)
                # The terminator line is the end marker here, not one more entry: nothing to tell.
                self.assertEqual([str(w.message) for w in told], [])
                listed = orvane.entries(image, header_id, shift_count, fill, strict=True)
                self.assertEqual(orvane.build(listed, header_id, shift_count, fill, strict=True), image)
                self.assertEqual(orvane.entries(text, header_id, shift_count, fill, strict=True), [
                    orvane.Entry(e.register, e.value, k + 1, 1, sum(len(line) for line in
                                                                     text.splitlines(True)[:k]))
                    for k, e in enumerate(listed)])

    def test_without_strict_the_terminator_line_is_one_more_entry(self) -> None:
        image = words(HEADER, 1, 2, END)
        text = orvane.dump(image)
        with warnings.catch_warnings(record=True) as told:
            warnings.simplefilter("always")
            self.assertEqual(orvane.compile(text), words(HEADER, 1, 2, END, END, END))
        self.assertEqual([type(w.message) for w in told], [orvane.OrvaneNote])

    def test_what_strict_reading_refuses(self) -> None:
        cases = [
            # name, image, shift_count, the byte the error names
            ("wrong header ID behind shift bytes", b"\xff\xff" + words(0x12345678, END), 2, 2),
            ("a shift byte that is not the fill", b"\xff\x00" + words(HEADER, END), 2, 1),
            ("bytes after the end marker", words(HEADER, 1, 2, END) + b"\x00", 0, 16),
            ("no end marker", words(HEADER, 1, 2), 0, 12),
            ("an inner 0xFFFFFFFF", words(HEADER, END, 1, 3, 4, END), 0, 4),
        ]
        for name, image, shift_count, offset in cases:
            with self.subTest(name):
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore", orvane.OrvaneWarning)
                    orvane.dump(image, shift_count=shift_count)  # the command's reading takes it
                for read in (orvane.dump, orvane.entries):
                    with self.assertRaises(orvane.Refused) as refused:
                        read(image, shift_count=shift_count, strict=True)
                    errors = [d for d in refused.exception.diagnostics if d.severity is orvane.Severity.ERROR]
                    self.assertEqual([d.offset for d in errors][:1], [offset], errors)

    def test_a_text_with_an_inner_0xFFFFFFFF_is_refused(self) -> None:
        text = "{0xFFFFFFFF,[0x1]},\n{0x2,[0x3]};\n"
        with self.assertRaises(orvane.Refused) as refused:
            orvane.compile(text, strict=True)
        self.assertEqual(refused.exception.diagnostics[0].line, 1)
        with self.assertRaises(ValueError) as bad:
            orvane.build([(END, 1), (2, 3)], strict=True)
        self.assertIn("entries", str(bad.exception))


if __name__ == "__main__":
    unittest.main()
