/*
 * Fetches the argument after an option word and, for number options, reads it. An absent option
 * prints nothing; a missing value or refused number prints one line and gives failed.
 */
#include "cli/option_values.h"

#include "base/numbers.h"

namespace orvane {

Taken value_after(Arguments args, int position, const char* word, const char*& value, std::FILE* console) {
    // Position 0 is the program's name, so it can mean "not found".
    if (position == 0) return Taken::absent;
    // With argc 3, a word at position 2 has no value.
    if (position + 1 >= args.argc) {
        std::fprintf(console, "The %s option needs a value.\n", word);
        return Taken::failed;
    }
    value = args.argv[position + 1];
    return Taken::taken;
}

Taken take_number(Arguments args, int position, const NumberOption& option, std::uint32_t& number, std::FILE* console) {
    const char* text = nullptr;
    const Taken taken = value_after(args, position, option.word, text, console);
    if (taken != Taken::taken) return taken;
    switch (read_number(text, number)) {
        case NumberRead::ok: return Taken::taken;
        case NumberRead::hex_refused: std::fprintf(console, option.hex_refusal, text); break;
        case NumberRead::decimal_refused: std::fprintf(console, option.decimal_refusal, text); break;
    }
    return Taken::failed;
}

}  // namespace orvane
