/*
 * Turns names into host paths, and on Windows converts between UTF-8 and UTF-16 by a call that
 * measures and a second that fills a string of that size.
 */
#include "io/host_names.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>
#include <cwchar>
#endif

namespace orvane {

#if defined(_WIN32)

std::wstring wide_name(const char* name) {
    const int bytes = static_cast<int>(std::strlen(name));
    // The host's call fails on a length of 0, so an empty name is answered here.
    if (bytes == 0) return {};
    // With the length given outright the terminating zero is not counted, so nothing needs
    // trimming afterwards: the two bytes C3 A9 give one unit.
    const int count = MultiByteToWideChar(CP_UTF8, 0, name, bytes, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name, bytes, wide.data(), count);
    return wide;
}

std::string utf8_name(const wchar_t* name) {
    const int units = static_cast<int>(std::wcslen(name));
    if (units == 0) return {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, name, units, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, units, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

std::filesystem::path host_path(const char* name) { return std::filesystem::path(wide_name(name)); }

std::string name_of(const std::filesystem::path& path) { return utf8_name(path.c_str()); }

#else

std::filesystem::path host_path(const char* name) { return {name}; }

#endif

}  // namespace orvane
