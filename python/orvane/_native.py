"""liborvane.so.1 through ctypes: the C structs and functions of orvane.h, as
declared there, and the check that the library loaded is one this module was
made for. Nothing here is public; the module's face is orvane/__init__.py."""
from __future__ import annotations

import ctypes
import sys

# The library this module was made for: its soname and the first version that
# has every function declared below. A later 1.y only adds.
SONAME = {"win32": "liborvane.dll", "darwin": "liborvane.1.dylib"}.get(sys.platform, "liborvane.so.1")
MAJOR = 1
FIRST_NUMBER = 10000  # 1.0.0, as orvane_version_number() counts

OK, REFUSED, TOO_LARGE, BAD_ARGUMENT, NO_MEMORY = range(5)
ERROR, WARNING, NOTE = range(3)
STRICT = 0x1
KIND_FROM_BYTES, KIND_TEXT, KIND_IMAGE = range(3)
INTEL_HEX, SRECORD = range(2)


class Settings(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t), ("header_id", ctypes.c_uint32), ("shift_count", ctypes.c_uint32),
                ("fill", ctypes.c_uint8), ("flags", ctypes.c_uint32)]


class Bytes(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint8)), ("size", ctypes.c_size_t)]


class Diagnostic(ctypes.Structure):
    _fields_ = [("severity", ctypes.c_int), ("line", ctypes.c_size_t), ("column", ctypes.c_size_t),
                ("offset", ctypes.c_size_t), ("trace", ctypes.c_int), ("message", ctypes.c_char_p)]


class Entry(ctypes.Structure):
    _fields_ = [("field0", ctypes.c_uint32), ("field1", ctypes.c_uint32), ("line", ctypes.c_size_t),
                ("column", ctypes.c_size_t), ("offset", ctypes.c_size_t)]


class Entries(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(Entry)), ("count", ctypes.c_size_t)]


class Change(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("before_index", ctypes.c_size_t), ("after_index", ctypes.c_size_t),
                ("before_line", ctypes.c_size_t), ("after_line", ctypes.c_size_t),
                ("before_field0", ctypes.c_uint32), ("before_field1", ctypes.c_uint32),
                ("after_field0", ctypes.c_uint32), ("after_field1", ctypes.c_uint32),
                ("before_bytes", ctypes.c_size_t), ("after_bytes", ctypes.c_size_t)]


class Changes(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(Change)), ("count", ctypes.c_size_t)]


DIAGNOSTIC_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(Diagnostic))

_settings = ctypes.POINTER(Settings)
_input = [ctypes.c_char_p, ctypes.c_size_t]
_reporting = [DIAGNOSTIC_FN, ctypes.c_void_p]
# name: (restype, argtypes)
_FUNCTIONS = {
    "orvane_settings_init_size": (None, [_settings, ctypes.c_size_t]),
    "orvane_bytes_free": (None, [ctypes.POINTER(Bytes)]),
    "orvane_entries_free": (None, [ctypes.POINTER(Entries)]),
    "orvane_changes_free": (None, [ctypes.POINTER(Changes)]),
    "orvane_status_string": (ctypes.c_char_p, [ctypes.c_int]),
    "orvane_version": (ctypes.c_char_p, []),
    "orvane_version_number": (ctypes.c_uint32, []),
    "orvane_compile": (ctypes.c_int, [_settings, *_input, ctypes.POINTER(Bytes), *_reporting]),
    "orvane_dump": (ctypes.c_int, [_settings, *_input, ctypes.POINTER(Bytes), *_reporting]),
    "orvane_read_text": (ctypes.c_int, [_settings, *_input, ctypes.POINTER(Entries), *_reporting]),
    "orvane_read_image": (ctypes.c_int, [_settings, *_input, ctypes.POINTER(Entries), *_reporting]),
    "orvane_build_image": (ctypes.c_int, [_settings, ctypes.POINTER(Entry), ctypes.c_size_t,
                                          ctypes.POINTER(Bytes), *_reporting]),
    "orvane_diff": (ctypes.c_int, [_settings, *_input, ctypes.c_int, *_input, ctypes.c_int,
                                   ctypes.POINTER(Changes), *_reporting]),
    "orvane_to_records": (ctypes.c_int, [ctypes.c_int, *_input, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_char_p,
                                         ctypes.POINTER(Bytes), *_reporting]),
    "orvane_from_records": (ctypes.c_int, [ctypes.c_int, *_input, ctypes.POINTER(ctypes.c_uint32),
                                           ctypes.POINTER(Bytes), ctypes.POINTER(ctypes.c_uint32), *_reporting]),
}


def _load() -> ctypes.CDLL:
    try:
        library = ctypes.CDLL(SONAME)
    except OSError as error:
        raise ImportError(f"orvane: cannot load {SONAME} ({error}); install liborvane{MAJOR}") from None
    for name, (restype, argtypes) in _FUNCTIONS.items():
        try:
            function = getattr(library, name)
        except AttributeError:
            raise ImportError(f"orvane: {SONAME} has no {name}: it is older than liborvane 1.0.0, "
                              f"which this module needs") from None
        function.restype = restype
        function.argtypes = argtypes
    number = library.orvane_version_number()
    if number // 10000 != MAJOR or number < FIRST_NUMBER:
        raise ImportError(f"orvane: {SONAME} is liborvane {version_text(number)}; this module needs "
                          f"liborvane {version_text(FIRST_NUMBER)} or a later {MAJOR}.y")
    return library


def version_text(number: int) -> str:
    return f"{number // 10000}.{number // 100 % 100}.{number % 100}"


lib = _load()


def settings(header_id: int, shift_count: int, fill: int, strict: bool) -> Settings:
    s = Settings()
    lib.orvane_settings_init_size(ctypes.byref(s), ctypes.sizeof(s))
    s.header_id, s.shift_count, s.fill = header_id, shift_count, fill
    s.flags = STRICT if strict else 0
    return s


def take_bytes(b: Bytes) -> bytes:
    """A copy of bytes the library gave, which it then releases."""
    taken = ctypes.string_at(b.data, b.size) if b.size else b""
    lib.orvane_bytes_free(ctypes.byref(b))
    return taken
