"""Threads calling at once get what one thread alone gets, refusals included."""
from __future__ import annotations

import concurrent.futures
import unittest
import warnings
from typing import List, Tuple

import orvane


def work(k: int) -> Tuple[object, ...]:
    text = "".join(f"{{0x{r:08X},[0x{r * k & 0xFFFFFFFF:08X}]}},\n" for r in range(k % 40 + 1)) + "{0x1,[0x2]};\n"
    image = orvane.compile(text, shift_count=k % 5, fill=k % 256)
    dumped = orvane.dump(image, shift_count=k % 5)
    listed = orvane.entries(image, shift_count=k % 5)
    built = orvane.build(listed, shift_count=k % 5, fill=k % 256)
    changes = orvane.diff(text, dumped, shift_count=k % 5)
    hexed = orvane.from_hex(orvane.to_hex(image, base=k))
    try:
        orvane.compile(text.replace("0x1,", f"0x{k}Z,"))
        refused: object = None
    except orvane.Refused as r:
        refused = r.diagnostics
    return image, dumped, built, len(changes), bytes(hexed), hexed.address, refused


class ThreadsAtOnce(unittest.TestCase):
    def test_many_threads_get_what_one_gets(self) -> None:
        jobs = list(range(400))
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", orvane.OrvaneWarning)
            alone = [work(k) for k in jobs]
            with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
                together: List[Tuple[object, ...]] = list(pool.map(work, jobs))
        self.assertEqual(together, alone)
        self.assertTrue(all(r[6] for r in alone))  # every thread saw its refusal's diagnostics


if __name__ == "__main__":
    unittest.main()
