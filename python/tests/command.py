"""The orvane command, run as a user runs it, for the outputs the module must
equal: $ORVANE_COMMAND, else `orvane` on PATH (the installed package's). Also
the table of hand-broken texts of tests/editors/places.txt ($ORVANE_PLACES_TABLE)."""
from __future__ import annotations

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from typing import Dict, List, NamedTuple, Optional, Tuple


def command_path() -> Optional[str]:
    return os.environ.get("ORVANE_COMMAND") or shutil.which("orvane")


def needs_command(case: unittest.TestCase) -> str:
    """The command, or the case is skipped with its reason."""
    path = command_path()
    if not path:
        case.skipTest("no orvane command: set ORVANE_COMMAND or install the orvane package")
    return path


class Run(NamedTuple):
    status: int
    stdout: bytes
    stderr: bytes
    files: Dict[str, bytes]  # every file left in the directory, tmp.1st included


def run(command: str, inputs: Dict[str, bytes], *args: str) -> Run:
    """Runs the command in a scratch directory holding `inputs`."""
    with tempfile.TemporaryDirectory(prefix="orvane-python-") as work:
        for name, data in inputs.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        done = subprocess.run([command, *args], cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=60)
        files = {}
        for name in os.listdir(work):
            with open(os.path.join(work, name), "rb") as f:
                files[name] = f.read()
        return Run(done.returncode, done.stdout, done.stderr, files)


def settings_words(header_id: int, shift_count: int, fill: Optional[int] = None) -> List[str]:
    words = ["-chd", f"0x{header_id:08X}", "-off", str(shift_count)]
    return words + (["-fdb", f"0x{fill:02X}"] if fill is not None else [])


# "name:LINE:COLUMN: SEVERITY: message" for a text, "name: SEVERITY: message" for an image.
_EXPLAINED = re.compile(rb"^(?P<name>[^:\n]+)(?::(?P<line>\d+):(?P<column>\d+))?: "
                        rb"(?P<severity>error|warning|note): (?P<message>.*)$")


def explained(stderr: bytes, name: str) -> List[Tuple[str, int, int, str]]:
    """The findings -explain printed about the file `name`: (severity, line, column, message)."""
    found = []
    for line in stderr.split(b"\n"):
        m = _EXPLAINED.match(line)
        if m and m["name"] == name.encode():
            found.append((m["severity"].decode(), int(m["line"] or 0), int(m["column"] or 0),
                          m["message"].decode("utf-8", "backslashreplace")))
    return found


class Place(NamedTuple):
    line: int
    column: int
    severity: str
    text: bytes


def _unescape(escaped: str) -> bytes:
    out, k = bytearray(), 0
    simple = {"n": b"\n", "t": b"\t", "r": b"\r", "\\": b"\\"}
    while k < len(escaped):
        c = escaped[k]
        if c == "\\" and escaped[k + 1] in simple:
            out += simple[escaped[k + 1]]
            k += 2
        elif c == "\\" and escaped[k + 1] == "x":
            out.append(int(escaped[k + 2:k + 4], 16))
            k += 4
        else:
            out += c.encode()
            k += 1
    return bytes(out)


def places() -> List[Place]:
    """The rows of the places table, or [] when it is not at hand."""
    path = os.environ.get("ORVANE_PLACES_TABLE")
    if not path:
        return []
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            where, kind, text = line.split(" ", 2)
            row, column = where.split(":")
            rows.append(Place(int(row), int(column), {"e": "error", "w": "warning"}[kind], _unescape(text)))
    return rows
