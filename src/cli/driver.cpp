/*
 * Runs one command from its argument words to an exit status. run_command sets up where
 * explanations go, then run_stages works in a fixed order: options are located, numbers read, the
 * direction and input chosen, the input loaded, the output name settled, and the bytes handed to
 * the compile or dump run. A diff leaves that path once the direction is known and loads its
 * second input through a callback. RunState carries the settings and loaded bytes between the
 * steps, so each step relies on the ones before it. A step that fails has already printed its line
 * and explanation, and its caller just stops.
 */
#include "cli/driver.h"

#include <cinttypes>
#include <vector>

#include "base/diagnostics.h"
#include "cli/argument_warnings.h"
#include "cli/convert.h"
#include "cli/diff.h"
#include "cli/option_values.h"
#include "cli/option_words.h"
#include "cli/refusals.h"
#include "cli/run_words.h"
#include "cli/sarif_log.h"
#include "image/layout.h"
#include "image/records_stage.h"
#include "version.h"

namespace orvane {
namespace {

// Differs from the 1 that run_diff gives for two readable inputs that differ, so a caller can tell
// a refused run from a found difference.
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

// The name is passed for every line, even those without %s, since fprintf ignores surplus
// arguments. A literal percent sign added to the table would have to be doubled.
void print_usage(const char* program, std::FILE* console) {
    for (const char* line : kUsageLines) std::fprintf(console, line, program);
}

// The explanations about the command line itself.
template <typename Warn>
void explain_words(Printer& printer, Warn warn) {
    // Returning before `warn` is called means the callbacks do their comparisons only when someone
    // will read the result.
    if (!printer.explaining()) return;
    Messages messages;
    Diagnostics log(messages, true);
    warn(log);
    printer.print(messages);
}

// An option word that names an image file, and how that file stores it.
struct ImageWord {
    Option option;
    ImageFile file;
};

// The order of the rows doesn't decide which word wins; first_of goes by position on the command
// line.
constexpr ImageWord kImageInputs[] = {
    {Option::ib, ImageFile::binary}, {Option::ih, ImageFile::intel_hex}, {Option::is, ImageFile::srecord}};
constexpr ImageWord kImageOutputs[] = {
    {Option::ob, ImageFile::binary}, {Option::oh, ImageFile::intel_hex}, {Option::os, ImageFile::srecord}};

// The first of `words` on the command line, or null; the others are ignored,
// and a warning says so.
template <std::size_t N>
const ImageWord* first_of(const ImageWord (&words)[N], const OptionPositions& options, Printer& printer) {
    const ImageWord* first = nullptr;
    for (const ImageWord& word : words) {
        // An option's position is its index in argv, and 0 means it is absent, as argv[0] is the
        // program. With "-ih a.hex -ib b.bin" the loop first takes -ib at 3, then replaces it with
        // -ih at 1, as 1 < 3.
        if (options[word.option] != 0 && (first == nullptr || options[word.option] < options[first->option])) {
            first = &word;
        }
    }
    explain_words(printer, [&](Diagnostics& log) {
        for (const ImageWord& word : words) {
            // Comparing addresses works because `first` points into this same table. A null
            // `first` means none of the words was given, so there is nothing to warn about.
            if (first == nullptr || &word == first || options[word.option] == 0) continue;
            log.general(Severity::warning,
                        "'%s' is ignored: '%s' comes first on the command line, and the first counts",
                        word_of(word.option), word_of(first->option));
        }
    });
    return first;
}

// Anything but Intel HEX maps to S-record, binary included, so callers must rule out binary first.
RecordFormat format_of(ImageFile file) {
    return file == ImageFile::intel_hex ? RecordFormat::intel_hex : RecordFormat::srecord;
}

// "-base", for a programmer file read or written. Gives false when the run must end.
bool take_base(Arguments args, const OptionPositions& options, RunSettings& settings, std::FILE* console,
               Printer& printer) {
    const Taken base = take_number(args, options[Option::base], kBaseOption, settings.base, console);
    if (base == Taken::failed) {
        explain_option_refused(printer, args, options[Option::base], kBaseOption.word);
        return false;
    }
    // Keeps "-base 0" apart from no -base at all, which the number alone can't show;
    // read_records_file passes both on to the decoder.
    settings.base_given = base == Taken::taken;
    return true;
}

// "-rlen", for a programmer file written: 1 to the most its records take. An
// S-record image above 64 KiB takes fewer, which only the image tells.
bool take_record_length(Arguments args, const OptionPositions& options, RunSettings& settings, std::FILE* console,
                        Printer& printer) {
    // settings.image_file must already name the output's kind, because the upper limit below
    // depends on it.
    const int at = options[Option::rlen];
    if (take_number(args, at, kRecordLengthOption, settings.record_length, console) == Taken::failed) {
        explain_option_refused(printer, args, at, kRecordLengthOption.word);
        return false;
    }
    const std::uint32_t most =
        settings.image_file == ImageFile::intel_hex ? kMaxIntelHexRecordLength : kMaxSrecordLength;
    // Runs whether or not -rlen was given, so the default length must also lie within the limit of
    // either format. The lower bound refuses "-rlen 0".
    if (settings.record_length < 1 || settings.record_length > most) {
        std::fprintf(console, kRecordLengthRange, static_cast<int>(most));
        explain_record_length(printer, settings.record_length, most);
        return false;
    }
    return true;
}

// Chooses the direction and the input; in text-to-image also the fill value,
// the shift-count limit of the writer and the output's kind. Gives false when
// the run must end.
bool choose_direction(Arguments args, const OptionPositions& options, RunSettings& settings, std::FILE* console,
                      Printer& printer) {
    // Filled by value_after only to check that a name follows the option. The name used later is
    // read again from argv at input_index + 1.
    const char* input = nullptr;
    // An image input wins over -if wherever the two stand on the command line, since -if is looked
    // at only when no image word is found.
    if (const ImageWord* image = first_of(kImageInputs, options, printer)) {
        const int image_at = options[image->option];
        settings.direction = Direction::image_to_text;
        settings.input_index = image_at;
        settings.image_file = image->file;
        if (value_after(args, image_at, word_of(image->option), input, console) != Taken::taken) {
            explain_option_refused(printer, args, image_at, word_of(image->option));
            return false;
        }
        // A binary image skips take_base, so a -base given with -ib is not even parsed here.
        return image->file == ImageFile::binary || take_base(args, options, settings, console, printer);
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
    // Read at full width so that the range check sees the number as given. Narrowed to 16 bits
    // first, 0x100FF would become 0xFF and pass.
    std::uint32_t tmp_u32 = 0;
    const int fill_at = options[Option::fdb];
    const Taken fill = take_number(args, fill_at, kFillOption, tmp_u32, console);
    if (fill == Taken::failed) {
        explain_option_refused(printer, args, fill_at, kFillOption.word);
        return false;
    }
    if (fill == Taken::taken) {
        // The explanation can quote argv[fill_at + 1] because Taken::taken means a value was read
        // from there.
        if (tmp_u32 > kMaxFillValue) {
            std::fputs("The value must be 0 ~ 0xff.\n", console);
            explain_fill_too_large(printer, args.argv[fill_at + 1], tmp_u32);
            return false;
        }
        settings.fill_value = static_cast<std::uint16_t>(tmp_u32);
    }
    // Checked only on this path, as a dump returned earlier and has no such limit here. Quoting
    // the word after -off assumes the excess came from the command line, which holds while the
    // default offset is within the limit.
    if (settings.offset_u32 > kMaxShiftBytes) {
        std::fputs("The offset value must be 0 ~ 0xffff.\n", console);
        explain_shift_too_large(printer, args.argv[options[Option::off] + 1], settings.offset_u32);
        return false;
    }
    // With no output word, output_index and image_file keep what they had, and choose_output reads
    // an index of 0 as a request for the default name.
    if (const ImageWord* output = first_of(kImageOutputs, options, printer)) {
        settings.output_index = options[output->option];
        settings.image_file = output->file;
    }
    // Runs after image_file is set, which both the test and take_record_length need. For a binary
    // output neither -base nor -rlen is read; otherwise a refused base stops the run before the
    // record length is looked at.
    return settings.image_file == ImageFile::binary || (take_base(args, options, settings, console, printer) &&
                                                        take_record_length(args, options, settings, console, printer));
}

}  // namespace

// A file that can't open gets no size line; the other failures print the size first, so a file
// that is too large shows its size next to the limit. `limit` must be the one the caller loaded
// under, as it differs between programmer files and other inputs.
void report_load_failure(const Loaded& loaded, const char* tag, const char* name, std::uint32_t limit,
                         std::FILE* console, Printer& printer) {
    if (loaded.failure == LoadFailure::cannot_open) {
        std::fprintf(console, "%s:The %s file can't open.\n", tag, name);
        explain_file_failure(printer, name, FileStep::open, loaded.reason);
        return;
    }
    std::fprintf(console, "file size = %" PRIu64 " bytes\n", loaded.file_size);
    if (loaded.failure == LoadFailure::too_large) {
        std::fprintf(console, "Max file buffer size is = %d bytes!\n", static_cast<int>(limit));
        explain_too_large(printer, name, loaded.file_size, limit);
        return;
    }
    std::fprintf(console, "%s:The %s file can't read.\n", tag, name);
    explain_file_failure(printer, name, FileStep::read, loaded.reason);
}

// Decodes a programmer file already in memory. `image` is assigned only on success and `source`
// only on a refusal, so a caller must not use `image` after false.
bool read_records_file(ImageFile file, const char* name, std::span<const std::uint8_t> bytes,
                       const RunSettings& settings, std::vector<std::uint8_t>& image, std::vector<std::uint8_t>& source,
                       std::FILE* console, Printer& printer) {
    printer.set_name(name);
    RecordsStage stage =
        read_records(format_of(file), bytes, {settings.base_given, settings.base, kLoadLimit}, printer.explaining());
    if (stage.verdict == Verdict::refused) {
        // Kept by the run: an explanation log written at its end shows these lines too.
        source = std::move(stage.source);
        printer.set_source(source);
        printer.print(stage.messages);
        return false;
    }
    // This is the size of the decoded image, not of the file. The two have separate limits: the
    // file's text was held to kRecordFileLimit at loading, the image to kLoadLimit here.
    std::fprintf(console, "file size = %" PRIu64 " bytes\n", stage.size);
    if (stage.too_large) {
        std::fprintf(console, "Max file buffer size is = %d bytes!\n", static_cast<int>(kLoadLimit));
        explain_image_too_large(printer, name, stage.size);
        return false;
    }
    image = std::move(stage.image);
    return true;
}

namespace {

// A programmer file: read whole, then decoded into the image that the dump
// reads. Gives false when the run must end.
bool load_records(const char* tag, const char* name, RunState& state, std::FILE* console, Printer& printer) {
    state.records_file.resize(kRecordFileLimit);
    const Loaded file = load(name, state.records_file);
    if (file.failure != LoadFailure::none) {
        report_load_failure(file, tag, name, kRecordFileLimit, console, printer);
        return false;
    }
    if (!read_records_file(state.settings.image_file, name, file.bytes, state.settings, state.decoded,
                           state.records_source, console, printer)) {
        return false;
    }
    // From here on the state describes the decoded image as if it had come from a binary file, so
    // the alignment check and the dump work on its size, not the text's.
    state.loaded.bytes = state.decoded;
    state.loaded.file_size = state.decoded.size();
    return true;
}

// The size line, and what went wrong. Gives false when the run must end.
bool load_input(Arguments args, RunState& state, std::FILE* console, Printer& printer) {
    const RunSettings& settings = state.settings;
    const char* tag = args.argv[settings.input_index];  // the input option word, as the failure lines name it
    const char* name = args.argv[settings.input_index + 1];
    // A reference, so it shows what either branch below stores in state.loaded.
    const Loaded& loaded = state.loaded;
    // The direction has to be tested too, because in text-to-image image_file describes the
    // output: "-if cfg.txt -oh out.hex" sets it to Intel HEX while the input is plain text.
    if (settings.direction == Direction::image_to_text && settings.image_file != ImageFile::binary) {
        if (!load_records(tag, name, state, console, printer)) return false;
    } else {
        state.loaded = load(name, state.buffer);
        if (loaded.failure != LoadFailure::none) {
            report_load_failure(loaded, tag, name, kLoadLimit, console, printer);
            return false;
        }
        // Printed only in this branch, as read_records_file prints the size line for a programmer
        // file.
        std::fprintf(console, "file size = %" PRIu64 " bytes\n", loaded.file_size);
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
    // The output option chosen with the direction ("-of" for a dump), or the default name.
    const bool dump = settings.direction == Direction::image_to_text;
    // The default goes in first and value_after may replace it, so an absent option needs no
    // further handling.
    settings.output_filename = dump ? kDefaultTextName : kDefaultImageName;
    const int output_at = dump ? options[Option::of] : settings.output_index;
    // Only Taken::failed ends the run here, while the input options insist on Taken::taken.
    if (output_at == 0 ||
        value_after(args, output_at, args.argv[output_at], settings.output_filename, console) != Taken::failed) {
        return true;
    }
    explain_option_refused(printer, args, output_at, args.argv[output_at]);
    return false;
}

// The dump gets no base, record length or fill value: a programmer file's base was used up in
// decoding, and the other two matter only when an image is made.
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
         check_only,
         {settings.image_file, settings.base, settings.record_length}},
        console, printer);
}

int run_stages(Arguments args, bool check_only, RunState& state, std::FILE* console, Printer& printer) {
    std::fprintf(console, "\nOrvane Version: [%s]\n\n", kVersionText);
    // The program name, one option and its value make three words, so fewer can't form a run. The
    // test on argv[0] keeps a null pointer from reaching the %s in the usage lines.
    if (args.argc < 3) {
        print_usage(args.argc > 0 && args.argv[0] != nullptr ? args.argv[0] : "", console);
        explain_usage(printer, args);
        return kFailed;
    }
    const OptionPositions options = find_options(args);
    explain_words(printer, [&](Diagnostics& log) { warn_unknown_words(args, log); });
    RunSettings& settings = state.settings;
    // An absent option counts as success and leaves the setting as it was; only a value that was
    // refused gives false.
    const auto number = [&](Option option, const NumberOption& words, std::uint32_t& value) {
        if (take_number(args, options[option], words, value, console) != Taken::failed) return true;
        explain_option_refused(printer, args, options[option], words.word);
        return false;
    };
    // Read before the direction is chosen because choose_direction checks the offset against the
    // writer's limit. The || stops at the first refusal, so a bad -off hides a bad -chd.
    if (!number(Option::off, kOffsetOption, settings.offset_u32) ||
        !number(Option::chd, kHeaderOption, settings.header_ID)) {
        return kFailed;
    }
    if (!choose_direction(args, options, settings, console, printer)) return kFailed;
    // Stands after choose_direction, which picks the after side, and before load_input, because
    // the before side has to be loaded and reported first.
    if (const int diff_at = options[Option::diff]; diff_at != 0) {
        const char* before = nullptr;
        if (value_after(args, diff_at, "-diff", before, console) != Taken::taken) {
            explain_option_refused(printer, args, diff_at, "-diff");
            return kFailed;
        }
        const char* offset_text = options[Option::off] != 0 ? args.argv[options[Option::off] + 1] : "0";
        // Loading is passed as a callback so that run_diff can call it once the before side is
        // accepted. Capturing by reference is fine, as the call is made before run_diff returns.
        return run_diff({before, args.argv[settings.input_index + 1], offset_text}, state, console, printer,
                        [&] { return load_input(args, state, console, printer); });
    }
    if (!load_input(args, state, console, printer)) return kFailed;
    if (!choose_output(args, options, settings, console, printer)) return kFailed;
    // Needs the final output name, so it follows choose_output, and it comes before translate so
    // the warning is out before the output is written.
    explain_words(printer, [&](Diagnostics& log) {
        warn_output_is_input(args.argv[settings.input_index + 1], settings.output_filename, settings.direction, log);
    });
    return translate(state, check_only, console, printer);
}

}  // namespace

int run_command(int argc, const char* const* argv, RunState& state, std::FILE* console, std::FILE* errors) {
    // Declared at this level so that it outlives `args`, whose words may be held in it.
    std::vector<const char*> kept;
    const Arguments args = without_channel_words(argc, argv, kept);
    // explain_form and check_wanted get the full argv, not `args`, from which
    // without_channel_words may have taken words out.
    const ExplainForm form = explain_form(argc, argv, errors);
    Printer printer(console, form == ExplainForm::text ? errors : nullptr);
    // The log is one document: written whole once the run is over, whichever way it ended.
    Messages explanations;
    // Must be set before run_stages, or the run's explanations would not be collected for the log.
    if (form == ExplainForm::sarif) printer.keep_explanations(explanations);
    const int status = run_stages(args, check_wanted(argc, argv), state, console, printer);
    if (form == ExplainForm::sarif) {
        // Pushes out buffered console lines first, so they come before the log when both streams
        // lead to the same place.
        std::fflush(console);
        write_sarif_log(errors, explanations, printer.source());
    }
    return status;
}

}  // namespace orvane
