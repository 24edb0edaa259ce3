#pragma once
// Loading an input as a conversion tells it: the open failure under the input's
// option word, the size line, the limit line, the read failure; then, for an
// image, the alignment warning, and for a text, the characters its places count in.

#include <cstdint>
#include <cstdio>
#include <span>

#include "base/diagnostics.h"
#include "io/load.h"

namespace orvane {

// Loads `name` into `buffer`; `tag` is the option word that named it. Gives
// false when the run must end (the lines are printed).
bool load_and_tell(const char* name, const char* tag, std::span<std::uint8_t> buffer, Loaded& loaded,
                   std::FILE* console, Printer& printer);

// The lines a conversion prints before anything is loaded, for a run that
// loads first to tell what the file is: the open failure alone.
bool tell_open(const char* name, const char* tag, const Loaded& loaded, std::FILE* console, Printer& printer);
// And the rest: the size line, the limit line, the read failure.
bool tell_size(const char* name, const char* tag, const Loaded& loaded, std::FILE* console, Printer& printer);

// An image whose size is not a multiple of 8: the alignment warning and its explanation.
void tell_alignment(const char* name, const Loaded& loaded, std::uint32_t offset_u32, std::uint32_t header_ID,
                    std::FILE* console, Printer& printer);

// A text: the explanations' places count in its characters as text mode
// delivers them, comments still in them.
void show_text_source(const char* name, std::span<const std::uint8_t> bytes, Printer& printer);

}  // namespace orvane
