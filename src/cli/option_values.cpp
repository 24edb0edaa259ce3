#include "cli/option_values.h"

#include "base/numbers.h"
#include "cli/options.h"

namespace orvane {

Taken take_value(Arguments args, const char* word, const char*& value, std::FILE* console) {
    return value_after(args, option_lookup(args.argc, args.argv, word), word, value, console);
}

Taken value_after(Arguments args, int position, const char* word, const char*& value, std::FILE* console) {
    if (position == 0) return Taken::absent;
    if (position + 1 >= args.argc) {
        std::fprintf(console, "The %s option needs a value.\n", word);
        return Taken::failed;
    }
    value = args.argv[position + 1];
    return Taken::taken;
}

Taken take_number(Arguments args, const NumberOption& option, std::uint32_t& number, std::FILE* console) {
    const char* text = nullptr;
    const Taken taken = take_value(args, option.word, text, console);
    if (taken != Taken::taken) return taken;
    switch (read_number(text, number)) {
        case NumberRead::ok: return Taken::taken;
        case NumberRead::hex_refused: std::fprintf(console, option.hex_refusal, text); break;
        case NumberRead::decimal_refused: std::fprintf(console, option.decimal_refusal, text); break;
    }
    return Taken::failed;
}

}  // namespace orvane
