#pragma once
// Reading input files: by name as given, relative to the working directory, as
// bytes (text mode is a translation in memory, base/text_mode.h). Outputs are
// written whole by io/publish.h.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace orvane {

// Why a file could not be opened or read: the host's error number, or what we
// found when the host reported nothing wrong.
struct FileReason {
    // planted: a link, FIFO or file at an output's name, in a shared directory,
    // that another user owns (see io/publish.h). changed: the name showed
    // another file when it was opened than when it was judged (publishing
    // judges it again, and gives up with EAGAIN). foreign_link: run as root, a
    // link of another user's that leads to what that user does not own.
    // locked: another run held the file written in place too long.
    enum class Kind : std::uint8_t { host, not_a_regular_file, shrank, planted, changed, foreign_link, locked };
    Kind kind = Kind::host;
    int error_number = 0;  // Kind::host: the host's errno value
    std::string words{};   // Kind::foreign_link: the link and its owner, in words
};

// The reason in words, for an explanation: "it is no regular file (...)", "it
// became shorter while it was read", or the host's own words.
const char* reason_words(const FileReason& reason);

// Opens `name` for reading only when it is a regular file, and gives its
// length. The file is opened once without waiting (a FIFO would otherwise
// block until a writer came) and the open file itself is asked what it is and
// how long, so nothing swapped in under the name afterwards is read. Null on
// failure, with the reason in `reason`.
std::FILE* open_regular(const char* name, std::uint64_t& size, FileReason& reason);

// True when both names lead to the same existing file (links and "./" included).
bool same_file(const char* a, const char* b);

}  // namespace orvane
