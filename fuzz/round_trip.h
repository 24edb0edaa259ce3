#pragma once
// Shared by the fuzz targets: both translation stages into memory, and the round-trip properties between them. A
// property that does not hold aborts, so libFuzzer keeps the input as a crash.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "base/diagnostics.h"
#include "base/limits.h"
#include "config/compile.h"
#include "image/dump.h"
#include "image/layout.h"

namespace orvane::fuzz {

using Bytes = std::vector<std::uint8_t>;

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property does not hold: %s\n", property);
    std::abort();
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

// The shift count a dump target reads an image with, from its control byte:
// a near one (the low six bits), or one at and around the ends of what the
// reader and the writer handle.
inline std::uint32_t dump_shift_from(std::uint8_t control) {
    constexpr std::uint32_t kFarCounts[] = {20476, 20480, 65535, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFC, 0xFFFFFFFF};
    return (control & 0x40) != 0 ? kFarCounts[control & 7] : control & 0x3Fu;
}

struct CompiledText {
    bool accepted;
    Bytes image;
    Messages messages;
};

// How a target runs the compile stage.
struct ScanOptions {
    const Kernels* kernels = nullptr;  // a row of the kernel table; null: the one chosen
    bool explain = false;
};

// The compile stage over the bytes of a text file as stored, as the command runs it.
inline CompiledText compile_text(const ImageSettings& settings, const std::uint8_t* text, std::size_t size,
                                 ScanOptions options = {}) {
    Translation compiled = compile(settings, {text, size}, options.explain, nullptr,
                                   options.kernels != nullptr ? *options.kernels : chosen_kernels());
    const std::span<const std::uint8_t> image = compiled.bytes.view();
    return {compiled.verdict == Verdict::accepted, Bytes(image.begin(), image.end()), std::move(compiled.messages)};
}

// The dump of `image`, with CR LF line ends as it goes to the file. The image
// is exactly its bytes: a read past them is a sanitizer's finding.
inline Bytes dump_image(const Bytes& image, std::uint32_t offset_u32) {
    const ImageView view{image.data(), image.size()};
    Bytes text(dump_capacity(view, offset_u32));
    return Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(dump_into(view, offset_u32, text.data(),
                                                                                    chosen_kernels().dump_lines)));
}

// The size of the dump on disk.
inline std::uint64_t size_on_disk(const Bytes& text) { return text.size(); }

inline bool ends_with_terminator(const Bytes& text) {
    return text.size() >= 3 && text[text.size() - 3] == ';' && text[text.size() - 2] == '\r' && text.back() == '\n';
}

// Compiles a dump as the command would read it back from its file.
inline CompiledText compile_dump(const ImageSettings& settings, const Bytes& text) {
    return compile_text(settings, text.data(), text.size());
}

inline Bytes image_start(const ImageSettings& settings) {
    Bytes start(settings.offset_u32, settings.fill_byte);
    for (int k = 0; k < 4; ++k) start.push_back(static_cast<std::uint8_t>(settings.header_ID >> (8 * k)));
    return start;
}

inline void append_ff(Bytes& bytes, std::size_t count) { bytes.insert(bytes.end(), count, 0xFF); }

inline const Bytes kTerminatorLine = [] {
    const char* line = "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    return Bytes(line, line + kDumpLineBytes);
}();
inline const Bytes kAllOnesEntryLine = [] {
    const char* line = "{0xFFFFFFFF,[0xFFFFFFFF]},\r\n";
    return Bytes(line, line + kDumpLineBytes);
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
    require(text.size() % kDumpLineBytes == 0, "the dump is whole lines");
    if (size_on_disk(text) > kLoadLimit) return {};
    const CompiledText first = compile_dump(settings, text);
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
    const std::size_t entry_lines = text.size() / kDumpLineBytes - 1;
    const std::size_t entries_from = offset + std::size_t{4};
    expected.insert(expected.end(), image.begin() + static_cast<std::ptrdiff_t>(entries_from),
                    image.begin() + static_cast<std::ptrdiff_t>(entries_from + 8 * entry_lines));
    append_ff(expected, 12);
    require(first.image == expected, "the dump compiles back to its entries, one 0xFFFFFFFF entry and the end marker");

    // Second round: the 0xFFFFFFFF entry shows as an entry line unless the last
    // line written already held a 0xFFFFFFFF word and so ended the dump there.
    const Bytes second_text = dump_image(first.image, offset);
    Bytes grown = text;
    const std::size_t last = text.size() - 2 * kDumpLineBytes;  // the last entry line
    bool last_had_all_ones = false;
    if (entry_lines > 0) {
        const Bytes ones = {'F', 'F', 'F', 'F', 'F', 'F', 'F', 'F'};
        last_had_all_ones =
            std::equal(ones.begin(), ones.end(), text.begin() + static_cast<std::ptrdiff_t>(last + 3)) ||
            std::equal(ones.begin(), ones.end(), text.begin() + static_cast<std::ptrdiff_t>(last + 15));
    }
    if (!last_had_all_ones) {
        grown.insert(grown.end() - static_cast<std::ptrdiff_t>(kDumpLineBytes), kAllOnesEntryLine.begin(),
                     kAllOnesEntryLine.end());
    }
    require(second_text == grown, "the second dump holds the same entry lines and the 0xFFFFFFFF entry");
    if (size_on_disk(second_text) > kLoadLimit) return first.image;
    const CompiledText second = compile_dump(settings, second_text);
    require(second.accepted, "the second dump is accepted");
    require(dump_image(second.image, offset) == second_text,
            "from the second round on text and image reproduce each other");
    return first.image;
}

}  // namespace orvane::fuzz
