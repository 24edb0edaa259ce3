// Reading a text file: the one-pass text mode against the character-at-a-time
// reference reader, the map from characters back to bytes, and loading, which
// gives the file's bytes unchanged.
//
// Input: the file's bytes.
//
// Checks: text mode delivers what the reference delivers, into another buffer
// and in place, and so does the compilation's reading of the text with the
// bulk path's lines on every row of the kernel table; every character maps
// back to the byte it came from; loading gives every byte as stored.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/diagnostics.h"
#include "base/kernels.h"
#include "base/text_mode.h"
#include "config/bulk_lines.h"
#include "io/load.h"
#include "round_trip.h"
#include "support/text_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;
using orvane::fuzz::require;

using Chars = std::vector<std::uint8_t>;

fs::path& file_path() {
    static fs::path path;
    return path;
}

void remove_file() {
    std::error_code error;
    if (!file_path().empty()) fs::remove_all(file_path().parent_path(), error);
}

Chars one_at_a_time(const std::uint8_t* data, std::size_t size) {
    test::TextReader reader(data, size);
    Chars chars;
    for (int c = reader.get(); c >= 0; c = reader.get()) chars.push_back(static_cast<std::uint8_t>(c));
    require(reader.get() == -1, "the end stays the end");
    return chars;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/orvane-text-read-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    file_path() = fs::path(pattern) / "input";
    std::atexit(remove_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Chars reference = one_at_a_time(data, size);
    Chars chars(size);
    chars.resize(text_mode(data, size, chars.data()));
    require(chars == reference, "text mode delivers what reading one character at a time delivers");
    {
        // Text mode with the bulk path's lines, on every row of the kernel table.
        for (const Kernels& row : kernels_here()) {
            Chars read(size);
            LineRuns runs;
            read.resize(read_text(data, size, read.data(), row, runs));
            require(read == reference, "text mode with the lines read on the way delivers the same, on every row");
        }
        // Exactly the input's bytes, so that a read or write past them is caught.
        Chars in_place(data, data + size);
        in_place.resize(text_mode(in_place.data(), in_place.size(), in_place.data()));
        require(in_place == reference, "text mode in place delivers the same");
    }

    // Each character's byte: itself, or the CR of the CR LF it stands for; the
    // end of the characters is where the text ends in the file.
    const OffsetMap map(collapsed_line_ends(data, size));
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const std::uint64_t at = map.file_offset(static_cast<std::int64_t>(k));
        require(at < size, "a character maps into the file");
        const bool pair = data[at] == 0x0D && at + 1 < size && data[at + 1] == 0x0A;
        require(data[at] == chars[k] || (chars[k] == 0x0A && pair), "a character maps to its own byte");
    }
    const std::uint64_t end = map.file_offset(static_cast<std::int64_t>(chars.size()));
    require(end == size || data[end] == kTextEnd, "the end of the text maps to its 0x1A or the file's end");

    if (size > kLoadLimit) return 0;
    {
        std::ofstream out(file_path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Chars buffer(kLoadLimit);
    const Loaded loaded = load(file_path().c_str(), buffer);
    require(loaded.failure == LoadFailure::none && loaded.file_size == size, "the file loads whole");
    require(Chars(loaded.bytes.begin(), loaded.bytes.end()) == Chars(data, data + size), "loading gives every byte");
    return 0;
}
