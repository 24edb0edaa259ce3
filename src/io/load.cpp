#include "io/load.h"

#include <cinttypes>
#include <cstring>

namespace orvane {

LoadResult load_file(const char* name, FileMode mode, LoadBuffer& buffer, std::FILE* console) {
    InputFile input;
    if (!input.open(name, mode)) return LoadResult::cannot_open;
    const std::uint64_t size = input.size();
    std::fprintf(console, "file size = %" PRIu64 " bytes\n", size);
    if (size > kLoadLimit) {
        std::fprintf(console, "Max file buffer size is = %d bytes!\n", static_cast<int>(kLoadLimit));
        return LoadResult::too_large;
    }
    buffer.file_size = static_cast<std::uint32_t>(size);
    buffer.loaded = static_cast<std::uint32_t>(input.read(buffer.bytes.data(), kLoadLimit));
    std::memset(buffer.bytes.data() + buffer.loaded, 0, buffer.bytes.size() - buffer.loaded);
    if (input.read_failed()) return LoadResult::cannot_read;
    return LoadResult::loaded;
}

}  // namespace orvane
