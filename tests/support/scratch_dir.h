#pragma once
// A directory of the test's own under the system's temporary directory, with a
// name no other run picks: two checkouts (or two users) running the tests at
// once, or a directory left by an earlier run as root, never meet.

#include <filesystem>
#include <string>

namespace orvane::test {

// Made empty, mode 0755 (others may enter, as tests that play another user
// need); the caller removes it.
std::filesystem::path make_scratch_dir(const std::string& label);

}  // namespace orvane::test
