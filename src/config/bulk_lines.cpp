#include "config/bulk_lines.h"

#include <cstring>

#include "base/text_mode.h"
#include "image/dump.h"

namespace orvane {

std::int32_t LineRuns::take(std::int32_t open, std::int32_t end, WordSink& words) {
    while (next_ < runs_.size() && runs_[next_].at < open) ++next_;
    if (next_ == runs_.size() || runs_[next_].at != open) return 0;
    const Run& run = runs_[next_++];
    const auto length = static_cast<std::int32_t>(static_cast<std::size_t>(run.lines) * kDumpLineChars);
    if (length >= end - open) return 0;  // the "{" after the run lies at or past the end
    words.put_words(words_.get() + run.first_word, 2 * static_cast<std::size_t>(run.lines));
    return length;
}

// Text mode between the "{"s: a CR LF never stands across one, so the pieces
// between them give the characters of the whole. A run holds no 0x1A and no
// '#', so only the pieces are searched for them.
std::size_t read_text(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars, const Kernels& kernels,
                      LineRuns& runs) {
    const std::uint8_t* from = bytes;
    const std::uint8_t* const end = bytes + size;
    std::uint8_t* to = chars;
    runs.words_.reset(new std::uint32_t[2 * (size / kDumpLineChars) + 2]);
    std::size_t words = 0;
    // Text mode for the bytes from `from` up to `until`; false when the text ends among them.
    const auto piece = [&](const std::uint8_t* until) {
        const auto count = static_cast<std::size_t>(until - from);
        const std::size_t length = text_length(from, count);
        if (!runs.comments_ && length != 0 && std::memchr(from, '#', length) != nullptr) runs.comments_ = true;
        to += text_mode(from, length, to);
        from = until;
        return length == count;
    };
    while (from != end) {
        const void* found = std::memchr(from, '{', static_cast<std::size_t>(end - from));
        if (found == nullptr) break;
        const auto* brace = static_cast<const std::uint8_t*>(found);
        if (!piece(brace)) return static_cast<std::size_t>(to - chars);
        const auto room = static_cast<std::size_t>(end - brace);
        // The line end of the run is the first line's: a CR where an LF would be.
        const std::size_t line_bytes =
            room > kDumpLineChars && brace[kDumpLineChars - 1] == '\r' ? kDumpLineBytes : kDumpLineChars;
        const std::size_t lines = kernels.read_lines(brace, room, line_bytes, to, runs.words_.get() + words);
        if (lines == 0) {
            *to++ = '{';
            from = brace + 1;
            continue;
        }
        runs.runs_.push_back({static_cast<std::int32_t>(to - chars), static_cast<std::int32_t>(lines), words});
        words += 2 * lines;
        to += lines * kDumpLineChars;
        from = brace + lines * line_bytes;
    }
    piece(end);
    return static_cast<std::size_t>(to - chars);
}

std::size_t read_no_lines(const std::uint8_t* /*from*/, std::size_t /*room*/, std::size_t /*line_bytes*/,
                          std::uint8_t* /*chars*/, std::uint32_t* /*words*/) {
    return 0;
}

}  // namespace orvane
