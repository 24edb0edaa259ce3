#include "cli/driver.h"

#include <cinttypes>
#include <vector>

#include "base/diagnostics.h"
#include "cli/argument_warnings.h"
#include "cli/convert.h"
#include "cli/option_values.h"
#include "cli/option_words.h"
#include "cli/refusals.h"
#include "cli/run_words.h"
#include "cli/sarif_log.h"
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

// What differs between the two directions, chosen once.
struct DirectionWords {
    Option input;
    const char* tag;  // the input option word, as the load failure lines name it
    Option output;
    const char* default_output;
};

constexpr DirectionWords kImageToText = {Option::ib, "-ib", Option::of, kDefaultTextName};
constexpr DirectionWords kTextToImage = {Option::if_, "-if", Option::ob, kDefaultImageName};

const DirectionWords& words_of(Direction direction) {
    return direction == Direction::image_to_text ? kImageToText : kTextToImage;
}

// Chooses the direction and the input; in text-to-image also the fill value and
// the shift-count limit of the writer. Gives false when the run must end.
bool choose_direction(Arguments args, const OptionPositions& options, RunSettings& settings, std::FILE* console,
                      Printer& printer) {
    const char* input = nullptr;
    const int image_at = options[Option::ib];
    if (image_at != 0) {
        settings.direction = Direction::image_to_text;
        settings.input_index = image_at;
        if (value_after(args, image_at, "-ib", input, console) == Taken::taken) return true;
        explain_option_refused(printer, args, image_at, "-ib");
        return false;
    }
    const int text_at = options[Option::if_];
    if (text_at == 0) {
        std::fprintf(console, "please input a file. \\>%s -if cfg.txt \n", args.argv[0]);
        std::fprintf(console, "please input a file. \\>%s -ib autoload.bin \n", args.argv[0]);
        explain_no_input(printer);
        return false;
    }
    settings.direction = Direction::text_to_image;
    settings.input_index = text_at;
    if (value_after(args, text_at, "-if", input, console) != Taken::taken) {
        explain_option_refused(printer, args, text_at, "-if");
        return false;
    }
    std::uint32_t tmp_u32 = 0;
    const int fill_at = options[Option::fdb];
    const Taken fill = take_number(args, fill_at, kFillOption, tmp_u32, console);
    if (fill == Taken::failed) {
        explain_option_refused(printer, args, fill_at, kFillOption.word);
        return false;
    }
    if (fill == Taken::taken) {
        if (tmp_u32 > kMaxFillValue) {
            std::fputs("The value must be 0 ~ 0xff.\n", console);
            explain_fill_too_large(printer, args.argv[fill_at + 1], tmp_u32);
            return false;
        }
        settings.fill_value = static_cast<std::uint16_t>(tmp_u32);
    }
    if (settings.offset_u32 > kMaxShiftBytes) {
        std::fputs("The offset value must be 0 ~ 0xffff.\n", console);
        explain_shift_too_large(printer, args.argv[options[Option::off] + 1], settings.offset_u32);
        return false;
    }
    return true;
}

// The size line, and what went wrong. Gives false when the run must end.
bool load_input(Arguments args, RunState& state, std::FILE* console, Printer& printer) {
    const RunSettings& settings = state.settings;
    const DirectionWords& words = words_of(settings.direction);
    const char* name = args.argv[settings.input_index + 1];
    state.loaded = load(name, state.buffer);
    const Loaded& loaded = state.loaded;
    if (loaded.failure == LoadFailure::cannot_open) {
        std::fprintf(console, "%s:The %s file can't open.\n", words.tag, name);
        explain_file_failure(printer, name, FileStep::open, loaded.reason);
        return false;
    }
    std::fprintf(console, "file size = %" PRIu64 " bytes\n", loaded.file_size);
    switch (loaded.failure) {
        case LoadFailure::none: break;
        case LoadFailure::too_large:
            std::fprintf(console, "Max file buffer size is = %d bytes!\n", static_cast<int>(kLoadLimit));
            explain_too_large(printer, name, loaded.file_size);
            return false;
        case LoadFailure::cannot_read:
        case LoadFailure::cannot_open:
            std::fprintf(console, "%s:The %s file can't read.\n", words.tag, name);
            explain_file_failure(printer, name, FileStep::read, loaded.reason);
            return false;
    }
    printer.set_name(name);
    // The dump stage explains what it makes of such an image.
    if (settings.direction == Direction::image_to_text && !is_entry_aligned(loaded.file_size)) {
        std::fprintf(console, "The %s file size is not aligned to 8 bytes.\n", name);
    }
    return true;
}

bool choose_output(Arguments args, const OptionPositions& options, RunSettings& settings, std::FILE* console,
                   Printer& printer) {
    const DirectionWords& words = words_of(settings.direction);
    settings.output_filename = words.default_output;
    const int output_at = options[words.output];
    if (value_after(args, output_at, word_of(words.output), settings.output_filename, console) != Taken::failed) {
        return true;
    }
    explain_option_refused(printer, args, output_at, word_of(words.output));
    return false;
}

int translate(const RunState& state, bool check_only, std::FILE* console, Printer& printer) {
    const RunSettings& settings = state.settings;
    if (settings.direction == Direction::image_to_text) {
        return run_dump(
            {{settings.header_ID, settings.offset_u32}, state.loaded.bytes, settings.output_filename, check_only},
            console, printer);
    }
    return run_compile(
        {{settings.header_ID, settings.offset_u32, static_cast<std::uint8_t>(settings.fill_value & 0xFF)},
         state.loaded.bytes,
         settings.output_filename,
         check_only},
        console, printer);
}

// The explanations about the command line itself.
template <typename Warn>
void explain_words(Printer& printer, Warn warn) {
    if (!printer.explaining()) return;
    Messages messages;
    Diagnostics log(messages, true);
    warn(log);
    printer.print(messages);
}

int run_stages(Arguments args, bool check_only, RunState& state, std::FILE* console, Printer& printer) {
    std::fprintf(console, "\nOrvane Version: [%s]\n\n", kVersionText);
    if (args.argc < 3) {
        print_usage(args.argc > 0 && args.argv[0] != nullptr ? args.argv[0] : "", console);
        explain_usage(printer, args);
        return kFailed;
    }
    const OptionPositions options = find_options(args);
    explain_words(printer, [&](Diagnostics& log) { warn_unknown_words(args, log); });
    RunSettings& settings = state.settings;
    const auto number = [&](Option option, const NumberOption& words, std::uint32_t& value) {
        if (take_number(args, options[option], words, value, console) != Taken::failed) return true;
        explain_option_refused(printer, args, options[option], words.word);
        return false;
    };
    if (!number(Option::off, kOffsetOption, settings.offset_u32) ||
        !number(Option::chd, kHeaderOption, settings.header_ID)) {
        return kFailed;
    }
    if (!choose_direction(args, options, settings, console, printer)) return kFailed;
    if (!load_input(args, state, console, printer)) return kFailed;
    if (!choose_output(args, options, settings, console, printer)) return kFailed;
    explain_words(printer, [&](Diagnostics& log) {
        warn_output_is_input(args.argv[settings.input_index + 1], settings.output_filename, settings.direction, log);
    });
    return translate(state, check_only, console, printer);
}

}  // namespace

int run_command(int argc, const char* const* argv, RunState& state, std::FILE* console, std::FILE* errors) {
    std::vector<const char*> kept;
    const Arguments args = without_channel_words(argc, argv, kept);
    const ExplainForm form = explain_form(argc, argv, errors);
    Printer printer(console, form == ExplainForm::text ? errors : nullptr);
    // The log is one document: written whole once the run is over, whichever way it ended.
    Messages explanations;
    if (form == ExplainForm::sarif) printer.keep_explanations(explanations);
    const int status = run_stages(args, check_wanted(argc, argv), state, console, printer);
    if (form == ExplainForm::sarif) {
        std::fflush(console);
        write_sarif_log(errors, explanations, printer.source());
    }
    return status;
}

}  // namespace orvane
