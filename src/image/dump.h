#pragma once
// Image to config text, in memory: one line "{0x%08lX,[0x%08lX]}," per entry,
// closed by the terminator line {0xFFFFFFFF,[0xFFFFFFFF]}; , every line ending in
// CR LF as the text is on disk, whatever the host.

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/kernels.h"
#include "base/translation.h"

namespace orvane {

struct ImageView {
    const std::uint8_t* bytes;  // `size` bytes, nothing past them is read
    std::uint64_t size;
};

// How explanations name the settings: by the command's option words, or, for a
// caller of the library, by the fields of its settings.
struct SettingWords {
    const char* header_ID;
    const char* offset_u32;
};
inline constexpr SettingWords kCommandWords{"-chd", "-off"};
inline constexpr SettingWords kFieldWords{"header_id", "shift_count"};

struct DumpSettings {
    std::uint32_t header_ID;
    std::uint32_t offset_u32;
    const SettingWords* words = &kCommandWords;
};

// With shift count 0 the first word must be the header ID; a shorter image
// compares as if its missing bytes were zero. Any other shift count is not checked.
bool header_accepted(ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID);

// The explanation of an image whose size is no multiple of 8 (its console line
// is the load's), the header check and the warnings about what the dump will
// leave out, in `log`; false (after the header refusal) when the image is refused.
bool check_image(const DumpSettings& settings, ImageView image, Diagnostics& log);

// A line of the dump, "{0x%08lX,[0x%08lX]}" and "," or ";": kDumpLineBytes on
// disk with its CR LF, kDumpLineChars as text mode delivers it, with an LF.
inline constexpr std::size_t kDumpLineBytes = 28;
inline constexpr std::size_t kDumpLineChars = 27;

// The most bytes the dump of `image` can take: a line for every entry its data
// can hold, and the terminator line.
std::size_t dump_capacity(ImageView image, std::uint32_t offset_u32);

// Writes the entry lines and, where the rules ask for it, the terminator line at
// `text`, which has room for dump_capacity() bytes: as many as `lines` makes
// (a dump_lines kernel, base/kernels.h), then the rest by the rules. Gives the
// length written.
std::size_t dump_into(ImageView image, std::uint32_t offset_u32, std::uint8_t* text, DumpLines lines);

// The dump stage: the explanation of an image whose size is no multiple of 8
// (its console line is the load's), the header check, then the text. `image`
// holds at most kLoadLimit bytes (loading and the library refuse a larger one
// before this). The text is the same with every row of kernels.
Translation dump(const DumpSettings& settings, std::span<const std::uint8_t> image, bool explain,
                 const Kernels& kernels = chosen_kernels());

}  // namespace orvane
