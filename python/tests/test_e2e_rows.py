"""Every plain conversion of the command's end-to-end table, replayed through
the module: the same verdict, the same bytes, and the diagnostics the
command's -explain gave, in order. The rows are those the e2e suite's
"-explain" runs keep in $ORVANE_E2E_ROWS (a build's tests/e2e-rows)."""
from __future__ import annotations

import os
import unittest
import warnings
from typing import Dict, List, Tuple

import orvane


def read_row(path: str) -> Tuple[Dict[str, str], List[Tuple[str, int, int, str]]]:
    fields: Dict[str, str] = {}
    diagnostics = []
    with open(path, encoding="ascii") as f:
        for line in f.read().splitlines():
            word, _, value = line.partition(" ")
            if word == "diagnostic":
                severity, row, column, message = value.split(" ")
                diagnostics.append((severity, int(row), int(column),
                                    bytes.fromhex(message).decode("utf-8", "backslashreplace")))
            else:
                fields[word] = value
    return fields, diagnostics


class TheE2ETable(unittest.TestCase):
    def test_every_plain_conversion_of_the_table(self) -> None:
        rows_dir = os.environ.get("ORVANE_E2E_ROWS")
        if not rows_dir or not os.path.isdir(rows_dir):
            self.skipTest("no e2e rows: the e2e suite's -explain runs keep them in a build's tests/e2e-rows")
        names = sorted(n for n in os.listdir(rows_dir) if n.endswith(".row"))
        self.assertGreater(len(names), 20, f"only {len(names)} rows in {rows_dir}")
        for name in names:
            fields, explained = read_row(os.path.join(rows_dir, name))
            with self.subTest(name):
                self.replay(fields, explained)

    def replay(self, fields: Dict[str, str], explained: List[Tuple[str, int, int, str]]) -> None:
        data = bytes.fromhex(fields["input"])
        settings = dict(header_id=int(fields["header_id"]), shift_count=int(fields["shift_count"]))
        if fields["direction"] == "compile":
            def call() -> object:
                return orvane.compile(data, fill=int(fields["fill"]), **settings)
        else:
            def call() -> object:
                return orvane.dump(data, **settings)
        status = fields["status"]
        if status == "bad_argument":
            with self.assertRaises(ValueError):
                call()
            return
        told: List[orvane.Diagnostic] = []
        try:
            with warnings.catch_warnings(record=True) as warned:
                warnings.simplefilter("always")
                made = call()
            told = [w.message.diagnostic for w in warned if isinstance(w.message, orvane.OrvaneWarning)]
            self.assertEqual(status, "ok")
            if "output" in fields:
                got = made.encode() if isinstance(made, str) else made
                self.assertEqual(got, bytes.fromhex(fields["output"]))
        except orvane.Refused as refused:
            self.assertIn(status, ("refused", "too_large"))
            told = list(refused.diagnostics)
        if status != "too_large":
            self.assertEqual([(d.severity.value, d.line, d.column, d.message) for d in told], explained)


if __name__ == "__main__":
    unittest.main()
