#pragma once
// Input loading: the whole input file goes into the load buffer before anything
// is translated, and the file is closed again before any output is opened.

#include <array>
#include <cstdint>
#include <cstdio>

#include "base/limits.h"
#include "io/file.h"

namespace orvane {

// 20480 data bytes and a guard byte that nothing writes, so the loaded data is
// always followed by a zero byte, also when it fills all 20480 data bytes.
struct LoadBuffer {
    // All zero, as a run's buffer is before loading.
    LoadBuffer() { bytes.fill(0); }
    // Left as it is: for the run, whose loading puts zeros past what it read, so
    // that only the tail is cleared and not the whole buffer first.
    struct ClearedByLoading {};
    explicit LoadBuffer(ClearedByLoading /*tag*/) {}

    std::array<std::uint8_t, kLoadLimit + 1> bytes;
    std::uint32_t file_size = 0;  // length on disk; at most kLoadLimit once loaded
    std::uint32_t loaded = 0;     // characters delivered (fewer than file_size for CR LF text)
};

enum class LoadResult { loaded, cannot_open, too_large, cannot_read };

// Opens `name` in `mode`, prints the size line (and the limit line for a file over
// the limit), fills `buffer` (zeros from the end of the data to the guard byte
// included) and closes the file. Prints nothing else: the caller
// names the direction in its own failure lines.
LoadResult load_file(const char* name, FileMode mode, LoadBuffer& buffer, std::FILE* console);

}  // namespace orvane
