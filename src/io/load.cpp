#include "io/load.h"

#include <cinttypes>
#include <cstring>

namespace orvane {

LoadResult load_file(const char* name, FileMode mode, LoadBuffer& buffer, std::FILE* console) {
    InputFile input;
    if (!input.open(name, mode)) return LoadResult::cannot_open;
    std::uint64_t size = 0;
    if (!input.size(size)) return LoadResult::cannot_open;  // not a seekable file
    std::fprintf(console, "file size = %" PRIu64 " bytes\n", size);
    if (size > kLoadLimit) {
        std::fprintf(console, "Max file buffer size is = %d bytes!\n", static_cast<int>(kLoadLimit));
        return LoadResult::too_large;
    }
    buffer.file_size = static_cast<std::uint32_t>(size);
    buffer.loaded = static_cast<std::uint32_t>(input.read(buffer.bytes.data(), kLoadLimit));
    if (input.read_failed()) return LoadResult::cannot_read;
    return LoadResult::loaded;
}

// memchr finds the next NUL, '#' and LF a block at a time; a text without
// comments costs one search for its end and one for a '#'.
void blank_comments(std::uint8_t* text, std::size_t capacity) {
    std::size_t k = 0;
    while (k < capacity) {
        const auto* nul = static_cast<const std::uint8_t*>(std::memchr(text + k, 0, capacity - k));
        const std::size_t end = nul != nullptr ? static_cast<std::size_t>(nul - text) : capacity;
        const auto* hash = static_cast<std::uint8_t*>(std::memchr(text + k, '#', end - k));
        if (hash == nullptr) return;  // the walk ends at that NUL (or at the capacity)
        const std::size_t from = static_cast<std::size_t>(hash - text);
        const auto* lf = static_cast<const std::uint8_t*>(std::memchr(text + from, '\n', end - from));
        const std::size_t to = lf != nullptr ? static_cast<std::size_t>(lf - text) : end;
        std::memset(text + from, ' ', to - from);
        k = to + 1;  // past the LF or NUL that ended the comment
    }
}

bool is_entry_aligned(std::uint64_t file_size) { return file_size % 8 == 0; }

}  // namespace orvane
