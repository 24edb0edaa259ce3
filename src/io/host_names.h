#pragma once
// File names as the program keeps them, and as the host's calls take them. The
// program keeps every name as bytes: on POSIX the host's own, on Windows UTF-8
// (the arguments arrive as UTF-16 and are turned into UTF-8 once). A POSIX
// call takes the bytes as they are; on Windows every call that takes a name
// uses its wide form, with the name turned back into UTF-16 here.

#include <filesystem>
#include <string>

namespace orvane {

// The name as a path of the host's file system.
std::filesystem::path host_path(const char* name);

#if defined(_WIN32)
// A path of the host's file system as the program keeps names.
std::string name_of(const std::filesystem::path& path);

// UTF-8 to UTF-16 and back. A byte that is no part of a UTF-8 character (and a
// lone surrogate the other way) becomes U+FFFD.
std::wstring wide_name(const char* name);
std::string utf8_name(const wchar_t* name);
#endif

}  // namespace orvane
