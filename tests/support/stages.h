#pragma once
// The translation stages as the tests call them: strings in, the bytes made,
// the console text and the records out.

#include <cstdint>
#include <string>

#include "base/diagnostics.h"
#include "config/compile.h"
#include "image/dump.h"

namespace orvane::test {

inline constexpr ImageSettings kDefaultImageSettings{0xA5A5A5A5, 0, 0xFF};
inline constexpr DumpSettings kDefaultDumpSettings{0xA5A5A5A5, 0};

// How the tests run the compile stage.
struct ScanOptions {
    const Kernels* kernels = nullptr;  // a row of the kernel table; null: the one chosen
    bool explain = false;              // each trace and refusal is explained too
};

// The last row of the kernel table: no bulk path, every character through the checks.
inline const Kernels& reference_kernels() { return kernels_here().back(); }

struct Translated {
    Verdict verdict;
    std::string bytes;    // the image, or the dump's text with its CR LF
    std::string console;  // the console records, as printed
    Messages messages;
};

// The compile stage over `text`, the bytes of a config text file as stored.
Translated compile_text(const std::string& text, const ImageSettings& settings = kDefaultImageSettings,
                        ScanOptions options = {});

// The dump stage over `image`.
Translated dump_image(const std::string& image, const DumpSettings& settings = kDefaultDumpSettings,
                      bool explain = false, const Kernels& kernels = chosen_kernels());

// The console records of `messages`, as the command prints them.
std::string console_text(const Messages& messages);

// The explanations of `messages`, as the command prints them for the input
// `name` whose bytes as stored are `text`.
std::string explanation_text(const Messages& messages, const char* name, const std::string& text);

}  // namespace orvane::test
