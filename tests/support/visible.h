#pragma once
// Bytes as a test failure shows them, so that a difference in control
// characters or in bytes beyond ASCII is readable: each line break as "\n"
// and a real one, a backslash doubled, every byte outside printable ASCII as
// "\xNN".

#include <cstdio>
#include <string>

namespace orvane::test {

inline std::string visible(const std::string& text) {
    std::string out;
    char hex[8];
    for (const unsigned char c : text) {
        if (c == '\n') {
            out += "\\n\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace orvane::test
