"""The module's bytes and texts are the command's, for the conversions the
command makes: text to image (-if/-ob), image to text (-ib/-of), programmer
files (-oh/-os/-ih/-is), with the settings -chd, -off and -fdb."""
from __future__ import annotations

import unittest
import warnings

import orvane
from command import needs_command, run, settings_words

BOARD = (b"# The board's table\r\n"
         b"{0x00000010,[0x12345678]},   # field 0 outside the brackets\r\n"
         b"{0x00000020,[0x9ABCDEF0]};\r\n")

# name, text, (header_id, shift_count, fill)
TEXTS = [
    ("one entry", b"{0x00000010,[0x12345678]};\n", (0xA5A5A5A5, 0, 0xFF)),
    ("CR LF and comments", BOARD, (0xA5A5A5A5, 0, 0xFF)),
    ("shift bytes and fill", BOARD, (0x0000AA55, 3, 0x00)),
    ("decimal values", b"{16,[305419896]},\n{0,[0]};", (0xA5A5A5A5, 0, 0xFF)),
    ("spaces and lines", b"  {  0x1 ,\n [ 0x2 ] } ,\n\n{0X3,[0XfF]};\n", (1, 2, 0x7F)),
    ("0x1A ends the text", b"{0x1,[0x2]};\n\x1a{junk", (0xA5A5A5A5, 0, 0xFF)),
    ("empty text", b"", (0xA5A5A5A5, 0, 0xFF)),
    ("terminator line", b"{0x1,[0x2]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n", (0xA5A5A5A5, 0, 0xFF)),
    ("most shift bytes", b"{0x1,[0x2]};", (0xA5A5A5A5, 65535, 0x5A)),
]

REFUSED_TEXTS = [
    ("no hex digit", b"{0x1,[0xZZ]};\n"),
    ("no field 1", b"{0x1};\n"),
    ("ends inside an entry", b"{0x1,[0x2]},\n{0x3,"),
    ("no semicolon", b"{0x1,[0x2]}\n"),
    ("comments only", b"# nothing\n"),
]


def image(*words: int, shift: bytes = b"", header: int = 0xA5A5A5A5) -> bytes:
    return shift + b"".join(w.to_bytes(4, "little") for w in (header, *words))


# name, image, (header_id, shift_count)
IMAGES = [
    ("one entry", image(0x10, 0x12345678, 0xFFFFFFFF), (0xA5A5A5A5, 0)),
    ("no entries", image(0xFFFFFFFF), (0xA5A5A5A5, 0)),
    ("shift bytes skipped unchecked", image(1, 2, 0xFFFFFFFF, shift=b"\x00\x01", header=0x12345678),
     (0xA5A5A5A5, 2)),
    ("other header ID", image(1, 2, 3, 4, 0xFFFFFFFF, header=0x0000AA55), (0x0000AA55, 0)),
    ("bytes after the end marker", image(1, 2, 0xFFFFFFFF) + b"\x01\x02\x03\x04", (0xA5A5A5A5, 0)),
    ("size no multiple of 8", image(1, 2, 0xFFFFFFFF) + b"\x00\x00", (0xA5A5A5A5, 0)),
    ("no end marker", image(1, 2, 3, 4), (0xA5A5A5A5, 0)),
    ("0xFFFFFFFF as a value", image(1, 0xFFFFFFFF, 5, 6, 0xFFFFFFFF), (0xA5A5A5A5, 0)),
]


class ConversionsAsTheCommand(unittest.TestCase):
    def setUp(self) -> None:
        quiet = warnings.catch_warnings()
        quiet.__enter__()
        self.addCleanup(quiet.__exit__, None, None, None)
        warnings.simplefilter("ignore", orvane.OrvaneWarning)

    def test_compile_gives_the_commands_image(self) -> None:
        for name, text, (header_id, shift_count, fill) in TEXTS:
            with self.subTest(name):
                got = run(needs_command(self), {"cfg.txt": text}, "-if", "cfg.txt", "-ob", "out.bin",
                          *settings_words(header_id, shift_count, fill))
                self.assertEqual(got.status, 0)
                self.assertIn(b"\nOkay!!\n", got.stdout)
                self.assertEqual(orvane.compile(text, header_id, shift_count, fill), got.files["out.bin"])
                # A str is its UTF-8 bytes.
                self.assertEqual(orvane.compile(text.decode("latin-1"), header_id, shift_count, fill),
                                 got.files["out.bin"])

    def test_a_text_the_command_refuses_is_refused(self) -> None:
        for name, text in REFUSED_TEXTS:
            with self.subTest(name):
                got = run(needs_command(self), {"cfg.txt": text}, "-if", "cfg.txt", "-ob", "out.bin")
                self.assertNotIn(b"Okay!!", got.stdout)
                self.assertNotIn("out.bin", got.files)
                with self.assertRaises(orvane.Refused) as refused:
                    orvane.compile(text)
                self.assertTrue(any(d.severity is orvane.Severity.ERROR for d in refused.exception.diagnostics))
                self.assertEqual(refused.exception.status, "the input was refused")

    def test_dump_gives_the_commands_text(self) -> None:
        for name, data, (header_id, shift_count) in IMAGES:
            with self.subTest(name):
                got = run(needs_command(self), {"in.bin": data}, "-ib", "in.bin", "-of", "out.txt",
                          *settings_words(header_id, shift_count))
                self.assertEqual(got.status, 0, got.stdout)
                self.assertEqual(orvane.dump(data, header_id, shift_count).encode(), got.files["out.txt"])

    def test_an_image_the_command_refuses_is_refused(self) -> None:
        data = image(1, 2, 0xFFFFFFFF)
        got = run(needs_command(self), {"in.bin": data}, "-ib", "in.bin", "-of", "out.txt", "-chd", "0x1")
        self.assertNotEqual(got.status, 0)
        self.assertNotIn("out.txt", got.files)
        with self.assertRaises(orvane.Refused) as refused:
            orvane.dump(data, header_id=1)
        self.assertEqual([d.offset for d in refused.exception.diagnostics if d.severity is orvane.Severity.ERROR],
                         [0])

    def test_entries_and_build_make_the_same_image(self) -> None:
        for name, text, (header_id, shift_count, fill) in TEXTS:
            with self.subTest(name):
                compiled = orvane.compile(text, header_id, shift_count, fill)
                if len(compiled) > orvane.MAX_INPUT_SIZE:
                    continue  # more than an image the command reads
                from_text = orvane.entries(text, header_id, shift_count, fill, kind="text")
                self.assertEqual(orvane.build(from_text, header_id, shift_count, fill), compiled)
                from_image = orvane.entries(compiled, header_id, shift_count)
                self.assertEqual([(e.register, e.value) for e in from_image],
                                 [(e.register, e.value) for e in from_text])

    def test_entries_say_where_they_stand(self) -> None:
        listed = orvane.entries(BOARD.decode())
        self.assertEqual([(e.register, e.value, e.line, e.column) for e in listed],
                         [(0x10, 0x12345678, 2, 1), (0x20, 0x9ABCDEF0, 3, 1)])
        self.assertEqual(BOARD[listed[1].offset:listed[1].offset + 1], b"{")
        from_image = orvane.entries(orvane.compile(BOARD, shift_count=2), shift_count=2)
        self.assertEqual([(e.line, e.offset) for e in from_image], [(None, 6), (None, 14)])

    def test_programmer_files_are_the_commands(self) -> None:
        for name, text, (header_id, shift_count, fill) in TEXTS[:3]:
            settings = settings_words(header_id, shift_count, fill)
            compiled = orvane.compile(text, header_id, shift_count, fill)
            for option, write, read, base in (("-oh", orvane.to_hex, orvane.from_hex, 0x08000000),
                                              ("-os", orvane.to_srec, orvane.from_srec, 0x1000)):
                with self.subTest(name, option=option):
                    got = run(needs_command(self), {"cfg.txt": text}, "-if", "cfg.txt", option, "out.rec", "-base",
                              f"0x{base:X}", *settings)
                    self.assertEqual(got.status, 0, got.stdout)
                    file = got.files["out.rec"]
                    made = write(compiled, base) if option == "-oh" else write(compiled, base, header="out.rec")
                    self.assertEqual(made.encode(), file)
                    back = read(file)
                    self.assertEqual((bytes(back), back.address), (compiled, base))
                    # Read back as the command reads it (-ih/-is), and dumped.
                    dumped = run(needs_command(self), {"in.rec": file}, "-i" + option[2], "in.rec", "-of", "out.txt",
                                 *settings_words(header_id, shift_count))
                    self.assertEqual(orvane.dump(back, header_id, shift_count).encode(), dumped.files["out.txt"])

    def test_a_malformed_programmer_file_is_refused_at_its_field(self) -> None:
        good = orvane.to_hex(orvane.compile(BOARD))
        at = good.index(":10") + 2  # the length's second digit of the first data record
        with self.assertRaises(orvane.Refused) as refused:
            orvane.from_hex(good[:at] + "G" + good[at + 1:])
        first = refused.exception.diagnostics[0]
        self.assertEqual((first.severity, first.line, first.offset), (orvane.Severity.ERROR, good.count("\n", 0, at) + 1, at))

    def test_diff_finds_the_commands_changes(self) -> None:
        before = orvane.compile(BOARD)
        after = BOARD.replace(b"0x9ABCDEF0", b"0x00000001") + b"\n"
        after = after.replace(b"};", b"},\n{0x30,[0x3]};")
        changes = orvane.diff(before, after, after_kind="text")
        self.assertEqual([(c.kind, c.after_line) for c in changes],
                         [(orvane.ChangeKind.CHANGED, 3), (orvane.ChangeKind.ADDED, 4)])
        self.assertEqual((changes[0].before, changes[0].after),
                         (orvane.Entry(0x20, 0x9ABCDEF0), orvane.Entry(0x20, 0x1)))
        self.assertEqual(orvane.diff(before, orvane.dump(before)), [])
        got = run(needs_command(self), {"after.txt": after, "before.bin": before}, "-if", "after.txt", "-diff",
                  "before.bin")
        self.assertEqual(got.status, 1, got.stdout)  # as diff(1): 1 when they differ
        self.assertIn(f"changed entry {changes[0].after_index + 1} (after.txt:{changes[0].after_line}):".encode(),
                      got.stdout)
        self.assertIn(f"added entry {changes[1].after_index + 1} (after.txt:{changes[1].after_line}):".encode(),
                      got.stdout)


if __name__ == "__main__":
    unittest.main()
