#include "io/load.h"

#include <cinttypes>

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

void blank_comments(std::uint8_t* text, std::size_t capacity) {
    std::size_t k = 0;
    while (k < capacity) {
        if (text[k] == 0) return;
        if (text[k] == '#') {
            while (k < capacity && text[k] != '\n' && text[k] != 0) text[k++] = ' ';
        }
        ++k;  // past the byte, or past the LF or NUL that ended the comment
    }
}

bool is_entry_aligned(std::uint64_t file_size) { return file_size % 8 == 0; }

}  // namespace orvane
