#pragma once
// One run of the command: one conversion, one pass, no state that outlives it.

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "cli/printer.h"
#include "cli/settings.h"
#include "io/load.h"

namespace orvane {

struct RunState {
    RunSettings settings;
    // The input as stored; not cleared first, only what loading reads is looked at.
    std::array<std::uint8_t, kLoadLimit> buffer;
    Loaded loaded;
    std::vector<std::uint8_t> records_file;    // a programmer file as stored
    std::vector<std::uint8_t> decoded;         // and the image it holds
    std::vector<std::uint8_t> records_source;  // a refused one's characters, which its places count in
};

// A file that loading could not take, named by the option word `tag`: its
// line (after the size line for a file that was opened), and the host's reason.
void report_load_failure(const Loaded& loaded, const char* tag, const char* name, std::uint32_t limit,
                         std::FILE* console, Printer& printer);

// The image that the bytes of a programmer file named `name` hold, as -ih and
// -is read it (with -base when given): the size line with the image's size,
// or the refusal's line and its explanation (the characters its place counts
// in kept in `source`). Gives false when the run must end.
bool read_records_file(ImageFile file, const char* name, std::span<const std::uint8_t> bytes,
                       const RunSettings& settings, std::vector<std::uint8_t>& image, std::vector<std::uint8_t>& source,
                       std::FILE* console, Printer& printer);

// Runs the command line `argv` (argv[argc] is null) with `state` freshly made,
// printing every message to `console`. `errors` is standard error, where the
// explanations go when they are wanted; null: never. Gives the exit status, 0
// or -1 (and 1 for a comparison whose sides differ).
int run_command(int argc, const char* const* argv, RunState& state, std::FILE* console, std::FILE* errors = nullptr);

}  // namespace orvane
