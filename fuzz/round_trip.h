#pragma once
// Shared by the fuzz targets: the load buffer as the command fills it, both
// translators into memory, and the round-trip properties between them. A
// property that does not hold aborts, so libFuzzer keeps the input as a crash.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/byte_sink.h"
#include "config/comments.h"
#include "config/compile.h"
#include "image/dump.h"
#include "image/layout.h"
#include "io/load.h"

namespace orvane::fuzz {

using Bytes = std::vector<std::uint8_t>;

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property does not hold: %s\n", property);
    std::abort();
}

// Every message of a fuzz run goes here; it must be printable, nothing more.
inline std::FILE* null_console() {
    static std::FILE* console = std::fopen("/dev/null", "w");
    return console;
}

// The bytes as loading leaves them: from index 0, zero after them up to the guard
// byte. `file_size` may exceed `count`, as for text with CR LF line ends on disk.
inline void fill_load_buffer(LoadBuffer& buffer, const std::uint8_t* data, std::size_t count, std::uint32_t file_size) {
    for (std::size_t k = 0; k < count; ++k) buffer.bytes[k] = data[k];
    buffer.file_size = file_size;
    buffer.loaded = static_cast<std::uint32_t>(count);
}

// The settings a fuzz input's control byte picks: its low five bits a shift
// count (or the writer's largest), then the Tarsk header ID and a fill of 0x00.
inline ImageSettings settings_from(std::uint8_t control) {
    ImageSettings settings{};
    settings.offset_u32 = (control & 0x20) != 0 ? kMaxShiftBytes : control & 0x1Fu;
    settings.header_ID = (control & 0x40) != 0 ? 0x0000AA55u : kDefaultHeaderId;
    settings.fill_byte = (control & 0x80) != 0 ? 0x00 : 0xFF;
    return settings;
}

struct Compiled {
    bool accepted;
    Bytes image;
};

inline Compiled compile_text(const ImageSettings& settings, const LoadBuffer& text) {
    MemorySink image;
    const bool accepted = compile_config(settings, {text.bytes.data(), text.file_size}, image, null_console());
    return {accepted, image.bytes()};
}

// The dump of `image`, with CR LF line ends as it goes to the file.
inline Bytes dump_image(const Bytes& image, std::uint32_t offset_u32) {
    Bytes padded = image;
    padded.resize(image.size() + 8, 0);  // the load buffer is zero past the data
    MemorySink text;
    dump_entries({padded.data(), image.size()}, offset_u32, text);
    return text.bytes();
}

inline constexpr std::size_t kLine = kDumpLineLength;  // 26 characters and CR LF

// The size of the dump on disk.
inline std::uint64_t size_on_disk(const Bytes& text) { return text.size(); }

inline bool ends_with_terminator(const Bytes& text) {
    return text.size() >= 3 && text[text.size() - 3] == ';' && text[text.size() - 2] == '\r' && text.back() == '\n';
}

// Loads a dump as the command would read it back from its file in text mode,
// where CR LF arrives as LF.
inline Compiled compile_dump(const ImageSettings& settings, const Bytes& text) {
    Bytes loaded;
    for (const std::uint8_t c : text) {
        if (c != '\r') loaded.push_back(c);
    }
    LoadBuffer buffer;
    fill_load_buffer(buffer, loaded.data(), loaded.size(), static_cast<std::uint32_t>(size_on_disk(text)));
    blank_comments(buffer.bytes.data(), kLoadLimit);
    return compile_text(settings, buffer);
}

inline Bytes image_start(const ImageSettings& settings) {
    Bytes start(settings.offset_u32, settings.fill_byte);
    for (int k = 0; k < 4; ++k) start.push_back(static_cast<std::uint8_t>(settings.header_ID >> (8 * k)));
    return start;
}

inline void append_ff(Bytes& bytes, std::size_t count) { bytes.insert(bytes.end(), count, 0xFF); }

inline const Bytes kTerminatorLine = [] {
    const char* line = "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    return Bytes(line, line + kLine);
}();
inline const Bytes kAllOnesEntryLine = [] {
    const char* line = "{0xFFFFFFFF,[0xFFFFFFFF]},\r\n";
    return Bytes(line, line + kLine);
}();

// For an image whose header the dump accepts, written with `settings`' shift count
// (at most 65535, as the writer allows):
//  - the dump is accepted by the compilation exactly when it is empty or ends in
//    the terminator line (a dump cut off at an entry boundary ends in "}," and is
//    refused, as any text ending in "}," is);
//  - compiling it gives the shift bytes, the header ID, every entry that the dump
//    wrote, one entry of two 0xFFFFFFFF words and the end marker;
//  - from the second round on, text and image reproduce each other.
// Dumps longer on disk than the load limit cannot be read back and are skipped.
// Gives the image compiled from the first dump (empty when skipped or refused).
inline Bytes check_dump_compiles_back(const Bytes& image, const ImageSettings& settings) {
    const std::uint32_t offset = settings.offset_u32;
    const Bytes text = dump_image(image, offset);
    require(text.size() % kLine == 0, "the dump is whole lines");
    if (size_on_disk(text) > kLoadLimit) return {};
    const Compiled first = compile_dump(settings, text);
    Bytes expected = image_start(settings);
    if (text.empty()) {
        require(offset + std::uint64_t{4} >= image.size(), "only an image without entries dumps to nothing");
        require(first.accepted, "an empty dump is accepted");
        append_ff(expected, 4);
        require(first.image == expected, "an empty dump compiles to shift bytes, header ID and end marker");
        return first.image;
    }
    const bool terminated = ends_with_terminator(text);
    require(first.accepted == terminated, "a dump is accepted exactly when it ends in the terminator line");
    if (!terminated) return {};
    const std::size_t entry_lines = text.size() / kLine - 1;
    const std::size_t entries_from = offset + std::size_t{4};
    expected.insert(expected.end(), image.begin() + static_cast<std::ptrdiff_t>(entries_from),
                    image.begin() + static_cast<std::ptrdiff_t>(entries_from + 8 * entry_lines));
    append_ff(expected, 12);
    require(first.image == expected, "the dump compiles back to its entries, one 0xFFFFFFFF entry and the end marker");

    // Second round: the 0xFFFFFFFF entry shows as an entry line unless the last
    // line written already held a 0xFFFFFFFF word and so ended the dump there.
    const Bytes second_text = dump_image(first.image, offset);
    Bytes grown = text;
    const std::size_t last = text.size() - 2 * kLine;  // the last entry line
    bool last_had_all_ones = false;
    if (entry_lines > 0) {
        const Bytes ones = {'F', 'F', 'F', 'F', 'F', 'F', 'F', 'F'};
        last_had_all_ones =
            std::equal(ones.begin(), ones.end(), text.begin() + static_cast<std::ptrdiff_t>(last + 3)) ||
            std::equal(ones.begin(), ones.end(), text.begin() + static_cast<std::ptrdiff_t>(last + 15));
    }
    if (!last_had_all_ones) {
        grown.insert(grown.end() - static_cast<std::ptrdiff_t>(kLine), kAllOnesEntryLine.begin(),
                     kAllOnesEntryLine.end());
    }
    require(second_text == grown, "the second dump holds the same entry lines and the 0xFFFFFFFF entry");
    if (size_on_disk(second_text) > kLoadLimit) return first.image;
    const Compiled second = compile_dump(settings, second_text);
    require(second.accepted, "the second dump is accepted");
    require(dump_image(second.image, offset) == second_text,
            "from the second round on text and image reproduce each other");
    return first.image;
}

}  // namespace orvane::fuzz
