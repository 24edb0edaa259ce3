"""Dumps an autoload image as config text with liborvane through ctypes, as
`orvane -ib IMAGE -of TEXT` does:  python3 dump.py autoload.bin dump.txt"""
import ctypes
import sys


class Settings(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t), ("header_id", ctypes.c_uint32), ("shift_count", ctypes.c_uint32),
                ("fill", ctypes.c_uint8), ("flags", ctypes.c_uint32)]


class Bytes(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint8)), ("size", ctypes.c_size_t)]


class Diagnostic(ctypes.Structure):
    _fields_ = [("severity", ctypes.c_int), ("line", ctypes.c_size_t), ("column", ctypes.c_size_t),
                ("offset", ctypes.c_size_t), ("trace", ctypes.c_int), ("message", ctypes.c_char_p)]


DIAGNOSTIC_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(Diagnostic))
library = ctypes.CDLL("liborvane.dll" if sys.platform == "win32" else "liborvane.so.1")
# orvane_settings_init is a macro in C; here its function, with the struct's size.
library.orvane_settings_init_size.argtypes = [ctypes.POINTER(Settings), ctypes.c_size_t]
library.orvane_dump.argtypes = [ctypes.POINTER(Settings), ctypes.c_char_p, ctypes.c_size_t,
                                ctypes.POINTER(Bytes), DIAGNOSTIC_FN, ctypes.c_void_p]
library.orvane_dump.restype = ctypes.c_int
library.orvane_bytes_free.argtypes = [ctypes.POINTER(Bytes)]
library.orvane_status_string.argtypes = [ctypes.c_int]
library.orvane_status_string.restype = ctypes.c_char_p
library.orvane_version_number.restype = ctypes.c_uint32


@DIAGNOSTIC_FN
def show(context, d):
    d = d.contents
    word = ["error", "warning", "note"][d.severity]
    print(f"{sys.argv[1]}: {word}: {d.message.decode()} (byte {d.offset})", file=sys.stderr)


def main():
    image = open(sys.argv[1], "rb").read()
    settings = Settings()
    library.orvane_settings_init_size(ctypes.byref(settings), ctypes.sizeof(settings))
    settings.shift_count = 2  # the board's settings: header ID 0xA5A5A5A5 (the default), 2 shift bytes
    text = Bytes()
    status = library.orvane_dump(ctypes.byref(settings), image, len(image), ctypes.byref(text), show, None)
    if status != 0:
        print(f"{sys.argv[1]}: not dumped: {library.orvane_status_string(status).decode()}", file=sys.stderr)
        return 1
    dumped = ctypes.string_at(text.data, text.size) if text.size else b""  # a copy, before the library frees them
    library.orvane_bytes_free(ctypes.byref(text))
    with open(sys.argv[2], "wb") as out:
        out.write(dumped)
    number = library.orvane_version_number()
    print(f"{sys.argv[2]}: {len(dumped)} bytes, liborvane {number // 10000}.{number // 100 % 100}.{number % 100}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
