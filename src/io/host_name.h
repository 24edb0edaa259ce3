#pragma once
// File names as the program keeps them, and as the host's calls take them. The
// program keeps every name as bytes: on POSIX the host's own, on Windows UTF-8
// (the arguments arrive in UTF-16 and are turned into UTF-8 once). A POSIX
// call takes the bytes as they are; on Windows every call that takes a name
// uses its wide form, with the name turned back into UTF-16 here.

#include <filesystem>
#include <string>

namespace orvane {

// The name as a path of the host's file system (on Windows, empty for bytes
// that are no UTF-8, which no file has as its name).
std::filesystem::path host_path(const char* name);

#if defined(_WIN32)
// The name in UTF-16 for the host's wide calls. Gives false for bytes that are
// no UTF-8.
bool wide_name(const char* name, std::wstring& wide);

// An argument as the host hands it over, in UTF-8; a lone surrogate, which
// UTF-8 cannot hold, becomes U+FFFD.
std::string utf8_name(const wchar_t* name);
#endif

}  // namespace orvane
