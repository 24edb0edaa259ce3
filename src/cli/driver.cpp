#include "cli/driver.h"

#include <cerrno>
#include <vector>

#include "base/diagnostics.h"
#include "cli/convert.h"
#include "cli/explain_channel.h"
#include "cli/option_values.h"
#include "cli/options.h"
#include "config/comments.h"
#include "image/explain.h"
#include "image/layout.h"
#include "version.h"

namespace orvane {
namespace {

constexpr int kFailed = -1;

// Each item is printed through one format with the program's name for any %s.
constexpr const char* kUsageLines[] = {
    "\n",
    "-ib: input a binary file.\n",
    "-if: input a txt file.\n",
    "-ob: output a binary file.\n",
    "-of: output a txt file.\n",
    "-chd: check header ID(Quelm family is 0xA5A5A5A5(Default), Tarsk is 0x0000AA55).\n",
    "-off: shift bytes\n",
    "-fdb: fill a value to the shift bytes, it must be used with -if.\n",
    "\nexamples:\n",
    "\tTranslate from txt file(config) to binary file(autoload).\n\t\\>%s -if cfg.txt -ob autoload.bin\n",
    "\tTranslate from binary file(autoload) to txt file.\n\t\\>%s -ib autoload.bin -of dump.txt\n",
};

void print_usage(const char* program, std::FILE* console) {
    for (const char* line : kUsageLines) std::fprintf(console, line, program);
}

// Chooses the direction and the input; in text-to-image also the fill value and
// the shift-count limit of the writer. Gives false when the run must end.
bool choose_direction(Arguments args, RunSettings& settings, std::FILE* console) {
    const char* input = nullptr;
    const int image_at = option_lookup(args.argc, args.argv, "-ib");
    if (image_at != 0) {
        settings.direction = Direction::image_to_text;
        settings.input_index = image_at;
        return value_after(args, image_at, "-ib", input, console) == Taken::taken;
    }
    const int text_at = option_lookup(args.argc, args.argv, "-if");
    if (text_at == 0) {
        std::fprintf(console, "please input a file. \\>%s -if cfg.txt \n", args.argv[0]);
        std::fprintf(console, "please input a file. \\>%s -ib autoload.bin \n", args.argv[0]);
        return false;
    }
    settings.direction = Direction::text_to_image;
    settings.input_index = text_at;
    if (value_after(args, text_at, "-if", input, console) != Taken::taken) return false;
    std::uint32_t tmp_u32 = 0;
    const Taken fill = take_number(args, kFillOption, tmp_u32, console);
    if (fill == Taken::failed) return false;
    if (fill == Taken::taken) {
        if (tmp_u32 > kMaxFillValue) {
            std::fputs("The value must be 0 ~ 0xff.\n", console);
            return false;
        }
        settings.fill_value = static_cast<std::uint16_t>(tmp_u32);
    }
    if (settings.offset_u32 > kMaxShiftBytes) {
        std::fputs("The offset value must be 0 ~ 0xffff.\n", console);
        return false;
    }
    return true;
}

bool load_input(Arguments args, RunState& state, std::FILE* console, Diagnostics& explain) {
    const bool image = state.settings.direction == Direction::image_to_text;
    const char* name = args.argv[state.settings.input_index + 1];
    const char* tag = image ? "-ib" : "-if";
    const LoadResult loaded = load_file(name, image ? FileMode::binary : FileMode::text, state.load, console);
    const int reason = errno;
    switch (loaded) {
        case LoadResult::loaded: break;
        case LoadResult::cannot_open:
            std::fprintf(console, "%s:The %s file can't open.\n", tag, name);
            explain_file_failure(&explain, name, FileStep::open, reason);
            return false;
        case LoadResult::cannot_read:
            std::fprintf(console, "%s:The %s file can't read.\n", tag, name);
            explain_file_failure(&explain, name, FileStep::read, reason);
            return false;
        case LoadResult::too_large: return false;
    }
    explain.set_source(name, state.load.bytes.data(), state.load.loaded);
    if (image && !is_entry_aligned(state.load.file_size)) {
        std::fprintf(console, "The %s file size is not aligned to 8 bytes.\n", name);
        explain_alignment(&explain, {state.load.bytes.data(), state.load.file_size}, state.settings.offset_u32,
                          state.settings.header_ID);
    }
    if (!image) blank_comments(state.load.bytes.data(), kLoadLimit);
    return true;
}

bool choose_output(Arguments args, RunSettings& settings, std::FILE* console) {
    const bool image = settings.direction == Direction::image_to_text;
    settings.output_filename = image ? kDefaultTextName : kDefaultImageName;
    return take_value(args, image ? "-of" : "-ob", settings.output_filename, console) != Taken::failed;
}

int translate(const RunState& state, bool check_only, std::FILE* console, Diagnostics& explain) {
    Diagnostics* const explained = explain.on() ? &explain : nullptr;
    const RunSettings& settings = state.settings;
    if (settings.direction == Direction::image_to_text) {
        const DumpRequest dump{{state.load.bytes.data(), state.load.file_size},
                               settings.offset_u32,
                               settings.header_ID,
                               settings.output_filename,
                               check_only};
        return run_dump(dump, console, explained);
    }
    const CompileRequest compile{
        {settings.header_ID, settings.offset_u32, static_cast<std::uint8_t>(settings.fill_value & 0xFF)},
        {state.load.bytes.data(), state.load.file_size},
        settings.output_filename,
        check_only};
    return run_compile(compile, console, explained);
}

}  // namespace

int run_command(int argc, const char* const* argv, RunState& state, std::FILE* console, std::FILE* errors) {
    std::vector<const char*> kept;
    const Arguments args = without_channel_words(argc, argv, kept);
    const bool check_only = check_wanted(argc, argv);
    Diagnostics explain(console, explanations_wanted(argc, argv, errors) ? errors : nullptr);
    std::fprintf(console, "\nOrvane Version: [%s]\n\n", kVersionText);
    if (args.argc < 3) {
        print_usage(args.argc > 0 && args.argv[0] != nullptr ? args.argv[0] : "", console);
        return kFailed;
    }
    warn_unknown_words(args, explain);
    if (take_number(args, kOffsetOption, state.settings.offset_u32, console) == Taken::failed) return kFailed;
    if (take_number(args, kHeaderOption, state.settings.header_ID, console) == Taken::failed) return kFailed;
    if (!choose_direction(args, state.settings, console)) return kFailed;
    if (!load_input(args, state, console, explain)) return kFailed;
    if (!choose_output(args, state.settings, console)) return kFailed;
    warn_output_is_input(args.argv[state.settings.input_index + 1], state.settings.output_filename,
                         state.settings.direction, explain);
    return translate(state, check_only, console, explain);
}

}  // namespace orvane
