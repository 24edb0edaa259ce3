#pragma once
// Reading the documents as the docs tests see them.

#include <filesystem>
#include <string>

namespace orvane::docs {

// The whole file, byte for byte; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Roff source as plain text: \e and \(rs are backslashes, \- a hyphen, \(aq and
// \(dq quotes, \& and font changes vanish.
std::string unroff(const std::string& roff);

}  // namespace orvane::docs
