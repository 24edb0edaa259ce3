#include "io/load.h"

#include <cerrno>
#include <cstdio>

namespace orvane {

Loaded load(const char* name, std::span<std::uint8_t> buffer) {
    Loaded loaded;
    std::FILE* stream = open_regular(name, loaded.file_size, loaded.reason);
    if (stream == nullptr) {
        loaded.failure = LoadFailure::cannot_open;
        return loaded;
    }
    if (loaded.file_size > buffer.size()) {
        std::fclose(stream);
        loaded.failure = LoadFailure::too_large;
        return loaded;
    }
    const auto want = static_cast<std::size_t>(loaded.file_size);
    const std::size_t got = want == 0 ? 0 : std::fread(buffer.data(), 1, want, stream);
    // A file that ends before the length it was opened with has shrunk: what
    // is missing must not read as zeros.
    if (got < want) {
        loaded.failure = LoadFailure::cannot_read;
        loaded.reason = std::ferror(stream) != 0 ? FileReason{FileReason::Kind::host, errno}
                                                 : FileReason{FileReason::Kind::shrank, 0};
    }
    std::fclose(stream);
    loaded.bytes = buffer.first(got);
    return loaded;
}

}  // namespace orvane
