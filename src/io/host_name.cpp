/*
 * Turns names into host paths, and on Windows converts strictly from UTF-8 to UTF-16, refusing
 * malformed bytes, and leniently back.
 */
#include "io/host_name.h"

#include "io/windows_api.h"

namespace orvane {

#if defined(_WIN32)

bool wide_name(const char* name, std::wstring& wide) {
    wide.clear();
    // The length -1 makes the host count the terminating zero too: "ab" gives 3, and the last unit
    // is dropped after the conversion.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide.data(), length) != length) {
        wide.clear();
        return false;
    }
    wide.pop_back();  // the terminating zero
    return true;
}

std::string utf8_name(const wchar_t* name) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

std::filesystem::path host_path(const char* name) {
    std::wstring wide;
    // A refused name becomes an empty path, not an error.
    if (!wide_name(name, wide)) return {};
    return {wide};
}

#else

std::filesystem::path host_path(const char* name) { return {name}; }

#endif

}  // namespace orvane
