#pragma once
// Names as the host's wide calls take them (Windows).

#if defined(_WIN32)
#include <string>

namespace orvane {

// The name the command was given, in UTF-16 for the host's wide calls. The
// arguments arrive in the ANSI code page, so that is what it is read as. Gives
// false for bytes that are no text in it.
bool wide_name(const char* name, std::wstring& wide);

}  // namespace orvane
#endif
