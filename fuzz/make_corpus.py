#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/ from the
shipped example and the texts and images that the tests use. Run it again after
changing either; libFuzzer grows its own working corpus from these seeds."""
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent
EXAMPLE = (ROOT.parent / "examples" / "cfg.txt").read_bytes()

# Config texts from the unit and end-to-end tests: accepted ones, refused ones,
# the edge cases of the checks and of the value reading.
TEXTS = [
    b"{0x00000010,[0x12345678]};\n",
    b"{0x00000010,[0x12345678]};\r\n",
    b"{0x00000010,[0x12345678]},\r\n{0x00000020,[0x9ABCDEF0]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n",
    b"{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0x00000000]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n",
    b"{ 31 , [ 5 ] };", b"{0x,[0X]};", b"{0x123456789,[4294967296]};", b"{0x1F,\n[0x0]\n};",
    b"{5x1F,[0x1]};", b"{0x1,0x2};", b"{0x1,{0x2,[0x3]};", b"{1,2,[3]};", b"{1,2,0xZZ,[3]};",
    b"{1,[2]},", b"{1,[2]}; x", b"{1,[2]},\t{3,[4]};", b"{1,\r[2]};", b"{1,[2]}\n,{3,[4]};",
    b"{0x1\n,[2]};", b"{1,[2]},\n{3,4};", b"{0x1,[0x2", b"{1,[ ]};", b"{1,[12 3]};", b"{12g,[3]};",
    b"}{0x1,[0x2]};", b"  \n #only a comment\n", b"A{1,[2]};", b"{0x10#,[0x1]};\n",
    b"{1,[2]};\n \n", b"{1,[2]};\x00\x00", b"{1,[2]};\x1a{3,[4]};", b"{0x1,0x2]x};",
    b"{" + b"0" * 30 + b"1,[2]};", b"",
    # The largest text: 731 dump lines with CR LF and spaces up to 20480 bytes.
    b"".join(b"{0x%08X,[0x%08X]},\r\n" % (k, 0xFFFFFF00 - k) for k in range(730)) +
    b"{0x000002DA,[0x00000000]};" + b" " * 12 + b"\r\n",
    # Dump lines as loading delivers them (LF only), more than one batch of the
    # scan's vector path, in upper and lower case.
    b"".join(b"{0x%08X,[0x%08X]},\n" % (k * 0x01010101, 0xFEDCBA98 - k) for k in range(100)) +
    b"{0xFFFFFFFF,[0xFFFFFFFF]};\n",
    b"".join(b"{0X%08x,[0x%08X]},\n" % (0xABCDEF00 + k, k) for k in range(70)) + b"{0x1,[0x2]};",
]

def word(value):
    return struct.pack("<I", value & 0xFFFFFFFF)

def image(entries, header=0xA5A5A5A5, shift=b"", marker=True):
    out = shift + word(header)
    for f0, f1 in entries:
        out += word(f0) + word(f1)
    return out + (word(0xFFFFFFFF) if marker else b"")

IMAGES = [
    image([(0x10, 0x12345678)]),
    image([(0x10, 0x12345678), (0x20, 0x9ABCDEF0)]),
    image([(0x10, 0x12345678), (0x20, 0x9ABCDEF0)], marker=False),
    image([(0x10, 0x12345678), (0x20, 0x9ABCDEF0)]) + b"\x01",
    image([(1, 2), (3, 0xFFFFFFFF), (5, 6)]),
    image([(1, 2)]) + word(3) + word(0xFFFFFFFF),
    image([(0xFFFFFFFF, 0xFFFFFFFF)], marker=False),
    image([(0x10, 0x12345678)], header=0x0000AA55),
    image([]), word(0xA5A5A5A5), b"",
    image([(0x10, 0x12345678)], shift=b"\xff\xff"),
    image([(k, 0xFFFFF600 + k) for k in range(2559)]),
]

def write(target, seeds):
    folder = ROOT / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for index, seed in enumerate(seeds):
        (folder / f"seed-{index:03d}").write_bytes(seed)

# One settings byte first (see each target's header comment).
write("config_text", [b"\x00" + t for t in [EXAMPLE] + TEXTS] +
      [b"\x03" + EXAMPLE, b"\x40" + TEXTS[0], b"\x82" + TEXTS[0]])
write("image", [b"\x80" + i for i in IMAGES] +
      [b"\x02" + IMAGES[10], b"\x00" + IMAGES[7], b"\x45" + IMAGES[0], b"\x42" + IMAGES[1]])

def command(args, cfg=b"", binary=b""):
    out = bytes([len(args)])
    for arg in args:
        out += arg + b"\x00"
    return out + struct.pack("<H", len(cfg)) + cfg + binary

write("command", [
    command([b"-if", b"cfg.txt"], EXAMPLE),
    command([b"-if", b"cfg.txt", b"-ob", b"out.bin", b"-off", b"3", b"-fdb", b"0", b"-chd", b"0x0000AA55"], TEXTS[0]),
    command([b"-if", b"cfg.txt", b"-ob", b"out.bin"], b"{1,[2]},"),
    command([b"-if", b"cfg.txt", b"-ob", b"tmp.1st"], TEXTS[2]),
    command([b"-if", b"cfg.txt", b"-ob", b"cfg.txt"], TEXTS[1]),
    command([b"-ib", b"a.bin"], b"", IMAGES[1]),
    command([b"-ib", b"a.bin", b"-of", b"a.bin"], b"", IMAGES[4]),
    command([b"-of", b"out.bin", b"-ib", b"a.bin", b"-off", b"2"], b"", IMAGES[11]),
    command([b"-ib", b"a.bin", b"-chd", b"43605"], b"", IMAGES[7]),
    command([b"-ib", b"a.bin", b"-if", b"cfg.txt", b"-fdb", b"zz"], TEXTS[0], IMAGES[0]),
    command([b"-if", b"cfg.txt", b"-off"], TEXTS[0]),
    command([b"-if", b"-chd", b"-chd", b"5"]),
    command([b"-h"]),
    command([]),
])
