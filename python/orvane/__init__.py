"""orvane: autoload images to config text and back, in memory, through liborvane.

Every function gives exactly the bytes the orvane command writes:

    >>> import orvane
    >>> image = orvane.compile("{0x00000010,[0x12345678]};\\n")
    >>> image.hex(" ")
    'a5 a5 a5 a5 10 00 00 00 78 56 34 12 ff ff ff ff'
    >>> orvane.dump(image)
    '{0x00000010,[0x12345678]},\\r\\n{0xFFFFFFFF,[0xFFFFFFFF]};\\r\\n'

A refused input raises Refused, whose ``diagnostics`` say where and why, as
``orvane -explain`` does. Warnings and notes of an accepted call go through
the warnings module, as OrvaneWarning (and its subclass OrvaneNote), each with
its Diagnostic. A bad argument raises TypeError or ValueError naming it. Any
number of threads may call at once. See python.md for a guide.
"""
from __future__ import annotations

import ctypes
import dataclasses
import enum
import warnings
from typing import Iterable, List, Optional, Sequence, Tuple, Union

from . import _native

__version__ = "1.0.0"
__all__ = ["compile", "dump", "entries", "build", "diff", "to_hex", "from_hex", "to_srec", "from_srec",
           "Entry", "Change", "ChangeKind", "Diagnostic", "Severity", "Refused", "OrvaneWarning", "OrvaneNote",
           "RecordImage", "DEFAULT_HEADER_ID", "MAX_INPUT_SIZE", "MAX_SHIFT_COUNT", "MAX_ENTRIES",
           "MAX_RECORDS_SIZE", "library_version"]

DEFAULT_HEADER_ID = 0xA5A5A5A5
MAX_INPUT_SIZE = 20480  # the most bytes of text or image a call reads
MAX_SHIFT_COUNT = 65535  # the most shift bytes compile() and build() write
MAX_ENTRIES = 2559  # the most entries build() takes
MAX_RECORDS_SIZE = 1048576  # the most bytes of an Intel HEX or S-record file read
#: The version of the liborvane this module runs with, such as "1.0.0".
library_version = _native.version_text(_native.lib.orvane_version_number())

Text = Union[str, bytes, bytearray, memoryview]
BytesLike = Union[bytes, bytearray, memoryview]


class Severity(enum.Enum):
    """How serious a diagnostic is: an error is a reason for a refusal; a
    warning changes nothing; a note adds a place or a detail to the one before."""
    ERROR = "error"
    WARNING = "warning"
    NOTE = "note"


_SEVERITIES = {_native.ERROR: Severity.ERROR, _native.WARNING: Severity.WARNING, _native.NOTE: Severity.NOTE}


@dataclasses.dataclass(frozen=True)
class Diagnostic:
    """One diagnostic, what ``orvane -explain`` prints as one finding.

    For a config text, ``line`` and ``column`` are 1-based (the column counts
    bytes, CR LF is one line end) and ``offset`` is the byte of the text as
    given. For an image, ``line`` and ``column`` are 0 and ``offset`` is the
    byte of the image concerned. ``trace`` is the number of the syntax check
    whose trace the command prints (0 to 16), or None.
    """
    severity: Severity
    line: int
    column: int
    offset: int
    trace: Optional[int]
    message: str

    def __str__(self) -> str:
        place = f"{self.line}:{self.column}" if self.line else f"byte {self.offset}"
        return f"{place}: {self.severity.value}: {self.message}"


class Refused(Exception):
    """The input was refused (a text with a syntax error, an image whose header
    ID does not match, what strict reading refuses, an input over its limit).
    ``diagnostics`` holds every diagnostic in the command's order, the errors
    among them; ``status`` says what kind of refusal it is in a few words."""

    def __init__(self, status: str, diagnostics: Sequence[Diagnostic]):
        self.status = status
        self.diagnostics: Tuple[Diagnostic, ...] = tuple(diagnostics)
        errors = [d for d in self.diagnostics if d.severity is Severity.ERROR]
        super().__init__(str(errors[0]) if errors else status)


class OrvaneWarning(UserWarning):
    """A warning of an accepted call; ``diagnostic`` is the Diagnostic."""

    def __init__(self, diagnostic: Diagnostic):
        super().__init__(str(diagnostic))
        self.diagnostic = diagnostic


class OrvaneNote(OrvaneWarning):
    """A note of an accepted call (warnings.simplefilter("ignore", OrvaneNote)
    keeps them quiet)."""


@dataclasses.dataclass(frozen=True)
class Entry:
    """One entry: ``register`` (field 0) and ``value`` (field 1). Read from a
    text, ``line`` and ``column`` are those of its "{" and ``offset`` that byte;
    read from an image, ``line`` and ``column`` are None and ``offset`` is the
    byte of its field 0. build() reads register and value only."""
    register: int
    value: int
    line: Optional[int] = None
    column: Optional[int] = None
    offset: Optional[int] = None


class ChangeKind(enum.Enum):
    """What a Change is."""
    CHANGED = "changed"  # the same register at the same place, another value
    ADDED = "added"  # an entry only the after side holds
    REMOVED = "removed"  # an entry only the before side holds
    AFTER_END = "after_end"  # the bytes after the end marker differ (images)
    HEADER = "header"  # two images read with a shift count hold other header IDs


_CHANGE_KINDS = list(ChangeKind)


@dataclasses.dataclass(frozen=True)
class Change:
    """One change of diff(). ``before_index`` and ``after_index`` are 0-based
    entry indexes (for a side without the entry, where it would stand);
    ``before_line``/``after_line`` the line of the entry in a text side, else
    None. ``before``/``after`` are the entries (CHANGED: both; REMOVED: before;
    ADDED: after; HEADER: register holds the header ID). ``before_bytes`` and
    ``after_bytes``: AFTER_END, the bytes after each end marker; HEADER, 4, or 0
    for an image that ends before its header ID."""
    kind: ChangeKind
    before_index: int
    after_index: int
    before_line: Optional[int]
    after_line: Optional[int]
    before: Optional[Entry]
    after: Optional[Entry]
    before_bytes: int = 0
    after_bytes: int = 0


class RecordImage(bytes):
    """The image from_hex() or from_srec() read: bytes, with ``address``, the
    address of its first byte."""
    address: int

    def __new__(cls, data: bytes, address: int) -> "RecordImage":
        image = super().__new__(cls, data)
        image.address = address
        return image


# --- arguments -------------------------------------------------------------

def _word(name: str, value: object, limit: int = 0xFFFFFFFF, limit_name: str = "") -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    if not 0 <= value <= limit:
        where = f" ({limit_name})" if limit_name else ""
        raise ValueError(f"{name} must be from 0 to 0x{limit:X}{where}, not {value!r}")
    return value


def _flag(name: str, value: object) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{name} must be True or False, not {type(value).__name__}")
    return value


def _text(name: str, value: object) -> bytes:
    if isinstance(value, str):
        return value.encode("utf-8")
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    raise TypeError(f"{name} must be str or bytes, not {type(value).__name__}")


def _image(name: str, value: object) -> bytes:
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    hint = " (a config text? compile() it first)" if isinstance(value, str) else ""
    raise TypeError(f"{name} must be bytes, not {type(value).__name__}{hint}")


def _settings(header_id: object, shift_count: object, fill: object, strict: object,
              shift_limit: int = 0xFFFFFFFF) -> _native.Settings:
    limit_name = "MAX_SHIFT_COUNT" if shift_limit == MAX_SHIFT_COUNT else ""
    return _native.settings(_word("header_id", header_id), _word("shift_count", shift_count, shift_limit, limit_name),
                            _word("fill", fill, 0xFF), _flag("strict", strict))


# --- calling the library ---------------------------------------------------

class _Call:
    """One call's diagnostics: the callback the library reports to, and what
    becomes of its status."""

    def __init__(self) -> None:
        self.diagnostics: List[Diagnostic] = []

        def report(_context: object, pointer: "ctypes._Pointer[_native.Diagnostic]") -> None:
            d = pointer.contents
            trace = d.trace if d.trace >= 0 else None
            message = (d.message or b"").decode("utf-8", "backslashreplace")
            self.diagnostics.append(Diagnostic(_SEVERITIES.get(d.severity, Severity.NOTE), d.line, d.column,
                                               d.offset, trace, message))

        self.fn = _native.DIAGNOSTIC_FN(report)  # kept alive for the call

    def verdict(self, status: int, argument: str = "") -> None:
        """Raises for a status other than OK; tells the diagnostics of an
        accepted call through the warnings module."""
        if status == _native.OK:
            for d in self.diagnostics:
                category = OrvaneNote if d.severity is Severity.NOTE else OrvaneWarning
                warnings.warn(category(d), stacklevel=3)
            return
        words = _native.lib.orvane_status_string(status).decode()
        errors = "; ".join(d.message for d in self.diagnostics if d.severity is Severity.ERROR)
        if status == _native.NO_MEMORY:
            raise MemoryError(f"liborvane: {words}")
        if status == _native.BAD_ARGUMENT or (status == _native.TOO_LARGE and argument):
            raise ValueError(f"{argument + ': ' if argument else ''}{errors or words}")
        raise Refused(words, self.diagnostics)


def compile(text: Text, header_id: int = DEFAULT_HEADER_ID, shift_count: int = 0, fill: int = 0xFF,
            strict: bool = False) -> bytes:
    """Compiles a config text into the autoload image ``orvane -if TEXT -ob
    IMAGE`` writes, with -chd header_id, -off shift_count and -fdb fill.

    ``text`` is str (encoded as UTF-8) or the bytes of a text file as stored:
    CR LF is a line end, the first 0x1A ends the text, '#' starts a comment.
    With ``strict``, a final terminator line {0xFFFFFFFF,[0xFFFFFFFF]} is the
    end marker and a 0xFFFFFFFF before the last entry is refused.
    Raises Refused for a refused text or one over MAX_INPUT_SIZE bytes.
    """
    s = _settings(header_id, shift_count, fill, strict, MAX_SHIFT_COUNT)
    data = _text("text", text)
    call, image = _Call(), _native.Bytes()
    status = _native.lib.orvane_compile(ctypes.byref(s), data, len(data), ctypes.byref(image), call.fn, None)
    call.verdict(status)
    return _native.take_bytes(image)


def dump(image: BytesLike, header_id: int = DEFAULT_HEADER_ID, shift_count: int = 0, strict: bool = False, *,
         fill: int = 0xFF) -> str:
    """Dumps an autoload image as the config text ``orvane -ib IMAGE -of TEXT``
    writes, CR LF line ends included (write it with
    ``open(name, "w", newline="")`` to keep them as they are).

    With shift_count 0 the image must begin with ``header_id``; otherwise the
    shift bytes and the header ID are skipped unchecked. ``strict`` refuses
    what the dump would leave out or could not compile back to the same bytes
    (wrong shift bytes or header ID, an inner 0xFFFFFFFF, bytes after the end
    marker, no end marker); ``fill`` is the byte it expects in every shift byte
    (the dump itself does not read it). Raises Refused.
    """
    s = _settings(header_id, shift_count, fill, strict)
    data = _image("image", image)
    call, text = _Call(), _native.Bytes()
    status = _native.lib.orvane_dump(ctypes.byref(s), data, len(data), ctypes.byref(text), call.fn, None)
    call.verdict(status)
    return _native.take_bytes(text).decode("ascii")


def _kind(name: str, source: object, kind: Optional[str], kind_name: str) -> Tuple[int, bytes]:
    """What a side is: str is a text, bytes an image, unless kind says "text",
    "image" or (diff only) "auto"."""
    if kind is None:
        kind = "text" if isinstance(source, str) else "image"
    kinds = {"text": _native.KIND_TEXT, "image": _native.KIND_IMAGE, "auto": _native.KIND_FROM_BYTES}
    if kind not in kinds:
        raise ValueError(f"{kind_name} must be 'text', 'image' or 'auto', not {kind!r}")
    data = _image(name, source) if kind == "image" else _text(name, source)
    return kinds[kind], data


def _entry(e: "_native.Entry", from_text: bool) -> Entry:
    if from_text:
        return Entry(e.field0, e.field1, e.line, e.column, e.offset)
    return Entry(e.field0, e.field1, None, None, e.offset)


def entries(source: Text, header_id: int = DEFAULT_HEADER_ID, shift_count: int = 0, fill: int = 0xFF,
            strict: bool = False, kind: Optional[str] = None) -> List[Entry]:
    """The entries of a config text or an autoload image: those compile()
    writes into the image, or those dump() writes a line for (the header ID,
    the end marker and the terminator line are no entries).

    ``source`` as str is a text, as bytes an image; ``kind="text"`` reads bytes
    as a text (a file read with read_bytes()). The checks, settings and
    refusals are those of compile() and dump().
    """
    if kind == "auto":
        raise ValueError("kind must be 'text' or 'image', not 'auto'")
    which, data = _kind("source", source, kind, "kind")
    s = _settings(header_id, shift_count, fill, strict)
    read = _native.lib.orvane_read_text if which == _native.KIND_TEXT else _native.lib.orvane_read_image
    call, got = _Call(), _native.Entries()
    status = read(ctypes.byref(s), data, len(data), ctypes.byref(got), call.fn, None)
    call.verdict(status)
    try:
        return [_entry(got.data[k], which == _native.KIND_TEXT) for k in range(got.count)]
    finally:
        _native.lib.orvane_entries_free(ctypes.byref(got))


def _pair(k: int, item: object) -> Tuple[int, int]:
    if isinstance(item, Entry):
        register, value = item.register, item.value
    elif isinstance(item, (tuple, list)) and len(item) == 2:
        register, value = item
    else:
        raise TypeError(f"entries[{k}] must be an Entry or a (register, value) pair, not {type(item).__name__}")
    return _word(f"entries[{k}].register", register), _word(f"entries[{k}].value", value)


def build(entries: Iterable[Union[Entry, Tuple[int, int]]], header_id: int = DEFAULT_HEADER_ID,
          shift_count: int = 0, fill: int = 0xFF, strict: bool = False) -> bytes:
    """The autoload image of the entries (Entry or (register, value) pairs),
    as compile() writes it: shift bytes, header ID, entries, end marker. An
    image entries() read is built back byte for byte. Raises ValueError for more
    than MAX_ENTRIES entries and for an entry holding 0xFFFFFFFF before the last
    one (that would end the image there).
    """
    s = _settings(header_id, shift_count, fill, strict, MAX_SHIFT_COUNT)
    if isinstance(entries, (str, bytes, bytearray, memoryview)):
        raise TypeError(f"entries must be a list of entries, not {type(entries).__name__} (use compile())")
    pairs = [_pair(k, item) for k, item in enumerate(entries)]
    array = (_native.Entry * len(pairs))(*[_native.Entry(r, v, 0, 0, 0) for r, v in pairs])
    call, image = _Call(), _native.Bytes()
    status = _native.lib.orvane_build_image(ctypes.byref(s), array, len(pairs), ctypes.byref(image), call.fn, None)
    if status == _native.REFUSED:
        raise ValueError("entries: " + "; ".join(d.message for d in call.diagnostics if d.severity is Severity.ERROR))
    call.verdict(status, "entries")
    return _native.take_bytes(image)


def diff(before: Text, after: Text, header_id: int = DEFAULT_HEADER_ID, shift_count: int = 0, fill: int = 0xFF,
         strict: bool = False, before_kind: Optional[str] = None, after_kind: Optional[str] = None) -> List[Change]:
    """The changes from ``before`` to ``after``, entry by entry, as ``orvane
    -if/-ib AFTER -diff BEFORE`` finds them; none when the two hold the same
    entries (an image and its own dump compare the same).

    Each side as str is a text, as bytes an image; ``before_kind`` and
    ``after_kind`` may say "text", "image" or "auto" (told from the bytes as the
    command tells -diff's file). Both sides are read with the same settings;
    a refused side raises Refused.
    """
    s = _settings(header_id, shift_count, fill, strict)
    kind0, data0 = _kind("before", before, before_kind, "before_kind")
    kind1, data1 = _kind("after", after, after_kind, "after_kind")
    call, got = _Call(), _native.Changes()
    status = _native.lib.orvane_diff(ctypes.byref(s), data0, len(data0), kind0, data1, len(data1), kind1,
                                     ctypes.byref(got), call.fn, None)
    call.verdict(status)
    try:
        return [_change(got.data[k]) for k in range(got.count)]
    finally:
        _native.lib.orvane_changes_free(ctypes.byref(got))


def _change(c: "_native.Change") -> Change:
    kind = _CHANGE_KINDS[c.kind]
    before = Entry(c.before_field0, c.before_field1) if kind in (ChangeKind.CHANGED, ChangeKind.REMOVED,
                                                                 ChangeKind.HEADER) else None
    after = Entry(c.after_field0, c.after_field1) if kind in (ChangeKind.CHANGED, ChangeKind.ADDED,
                                                              ChangeKind.HEADER) else None
    return Change(kind, c.before_index, c.after_index, c.before_line or None, c.after_line or None, before, after,
                  c.before_bytes, c.after_bytes)


# --- programmer files ------------------------------------------------------

def _to_records(form: int, image: BytesLike, base: int, record_length: int, header: Optional[str]) -> str:
    data = _image("image", image)
    base = _word("base", base)
    record_length = _word("record_length", record_length, 255)
    label = None
    if header is not None:
        if not isinstance(header, str):
            raise TypeError(f"header must be str, not {type(header).__name__}")
        label = header.encode("utf-8")
        if b"\0" in label:
            raise ValueError("header must not hold a NUL character")
    call, file = _Call(), _native.Bytes()
    status = _native.lib.orvane_to_records(form, data, len(data), base, record_length, label, ctypes.byref(file),
                                           call.fn, None)
    call.verdict(status)
    return _native.take_bytes(file).decode("ascii")


def _from_records(form: int, file: Text, base: Optional[int]) -> RecordImage:
    data = _text("file", file)
    at = None if base is None else ctypes.byref(ctypes.c_uint32(_word("base", base)))
    call, image, first = _Call(), _native.Bytes(), ctypes.c_uint32(0)
    status = _native.lib.orvane_from_records(form, data, len(data), at, ctypes.byref(image), ctypes.byref(first),
                                             call.fn, None)
    call.verdict(status)
    return RecordImage(_native.take_bytes(image), first.value)


def to_hex(image: BytesLike, base: int = 0, record_length: int = 16) -> str:
    """The Intel HEX file ``orvane -oh`` writes of the image (CR LF line ends),
    its first byte at address ``base``, ``record_length`` data bytes a record
    (at most 255; 0 for 16)."""
    return _to_records(_native.INTEL_HEX, image, base, record_length, None)


def to_srec(image: BytesLike, base: int = 0, record_length: int = 16, header: str = "") -> str:
    """The S-record file ``orvane -os`` writes of the image; ``header`` is the
    S0 record's text (the command puts the output's file name there), of which
    the first 64 bytes are used."""
    return _to_records(_native.SRECORD, image, base, record_length, header)


def from_hex(file: Text, base: Optional[int] = None) -> RecordImage:
    """The image an Intel HEX file holds, read as ``orvane -ih`` reads it; its
    ``address`` is where it begins: the lowest address of the records, or
    ``base`` when given (-base). A malformed file raises Refused, its
    diagnostic at the offending field."""
    return _from_records(_native.INTEL_HEX, file, base)


def from_srec(file: Text, base: Optional[int] = None) -> RecordImage:
    """The image an S-record file holds, read as ``orvane -is`` reads it; as
    from_hex()."""
    return _from_records(_native.SRECORD, file, base)
