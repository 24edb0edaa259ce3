"""A flashing station's step: reads the board's autoload image, sets one
register, writes the new image and prints what changed, as
`orvane -ib NEW -diff IMAGE` would:
    python3 station.py autoload.bin 0x00000020 0x00000001 new.bin"""
import dataclasses
import sys
import warnings

import orvane

# The board's settings: header ID 0xA5A5A5A5, 2 shift bytes of 0x00.
HEADER_ID, SHIFT_COUNT, FILL = 0xA5A5A5A5, 2, 0x00
# With 2 shift bytes the image is never a multiple of 8 bytes long; the warning
# the command gives for that says nothing new about this board.
warnings.filterwarnings("ignore", message=".*not a multiple of 8", category=orvane.OrvaneWarning)


def main(image_file: str, register: int, value: int, new_file: str) -> int:
    with open(image_file, "rb") as f:
        image = f.read()
    try:
        # Strict: an image with anything the dump would leave out is refused.
        entries = orvane.entries(image, HEADER_ID, SHIFT_COUNT, FILL, strict=True)
    except orvane.Refused as refused:
        for d in refused.diagnostics:
            print(f"{image_file}: {d}", file=sys.stderr)
        return 1
    if register not in [e.register for e in entries]:
        print(f"{image_file}: no register 0x{register:08X}", file=sys.stderr)
        return 1
    changed = [dataclasses.replace(e, value=value) if e.register == register else e for e in entries]
    new = orvane.build(changed, HEADER_ID, SHIFT_COUNT, FILL)
    with open(new_file, "wb") as f:
        f.write(new)
    for c in orvane.diff(image, new, HEADER_ID, SHIFT_COUNT):
        if c.kind is orvane.ChangeKind.CHANGED and c.before and c.after:
            print(f"changed entry {c.after_index + 1}: 0x{c.before.register:08X} = "
                  f"0x{c.before.value:08X} -> 0x{c.after.value:08X}")
    # The new image as config text, as `orvane -ib NEW -of TEXT -off 2` writes it.
    print(orvane.dump(new, HEADER_ID, SHIFT_COUNT).replace("\r\n", "\n"), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2], 0), int(sys.argv[3], 0), sys.argv[4]))
