/*
 * Explains doubtful command lines through the Diagnostics it is handed, and does nothing while
 * that is off. One check walks the arguments, passes over option words and the word after each,
 * and compares what still starts with a dash against the known words to offer likely meanings. The
 * other compares the input and output files. Both only report: neither changes an argument or
 * returns a result.
 */
#include "cli/argument_warnings.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "cli/option_words.h"
#include "cli/run_words.h"
#include "io/file.h"

namespace orvane {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal takes its length from `a` alone and would read
// past a shorter `b`.
bool equal_but_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// One letter added, dropped or changed.
bool one_letter_apart(std::string_view a, std::string_view b) {
    // With the longer word in `a`, a letter added and a letter dropped are one case, and the size
    // difference cannot wrap below zero.
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > 1) return false;
    std::size_t k = 0;
    while (k < b.size() && a[k] == b[k]) ++k;
    // The rest after the first difference must match: "-ob" and "-of" differ at k = 2 and leave
    // two empty rests. Equal words give false here, and `k < a.size()` keeps substr within its
    // range.
    if (a.size() == b.size()) return k < a.size() && a.substr(k + 1) == b.substr(k + 1);
    // Skips the extra letter in `a` only: "-obb" against "-ob" stops at k = 3, and both rests are
    // empty.
    return a.substr(k + 1) == b.substr(k);
}

// What a mistyped word was probably meant to be.
bool close_to(std::string_view word, std::string_view option) {
    return equal_but_case(word, option) ||
           (word.size() == option.size() + 1 && word[0] == '-' && equal_but_case(word.substr(1), option)) ||
           one_letter_apart(word, option);
}

// Besides the option words, a mistyped word may have meant one of the two
// that the channel takes out.
constexpr const char* kChannelWords[] = {kExplainWord, kCheckWord, kSarifWord};

// The words close to `word`, as "'-ob' or '-of'" without the outer quotes; empty when none is.
std::string meant_words(const char* word) {
    std::string meant;
    const auto add = [&](const char* option) {
        if (!close_to(word, option)) return;
        if (!meant.empty()) meant += "' or '";
        meant += option;
    };
    for (const char* option : kOptionWords) add(option);
    for (const char* option : kChannelWords) add(option);
    return meant;
}

}  // namespace

void warn_unknown_words(Arguments args, Diagnostics& explain) {
    if (!explain.on()) return;
    const Diagnostics::CauseScope scope(explain,
                                        {"unknown-option", "an argument that looks like an option word and is none"});
    for (int k = 1; k < args.argc; ++k) {
        const char* word = args.argv[k];
        // A lone "-" is passed over, and an empty argument stops at its terminator before word[1]
        // is read.
        if (word[0] != '-' || word[1] == '\0' || is_option_word(word)) continue;
        // `k > 1` keeps the program name in argv[0] from counting as an option word.
        if (k > 1 && is_option_word(args.argv[k - 1])) continue;  // taken as that option's value
        const std::string meant = meant_words(word);
        if (meant.empty()) {
            explain.general(Severity::warning, "'%s' is not an option; it is ignored", word);
        } else {
            explain.general(Severity::warning, "'%s' is not an option; it is ignored; did you mean '%s'?", word,
                            meant.c_str());
        }
    }
}

void warn_output_is_input(const char* input, const char* output, Direction direction, Diagnostics& explain) {
    // The files are compared only when explanations are on.
    if (!explain.on() || !same_file(input, output)) return;
    const Diagnostics::CauseScope scope(explain, {"output-is-input", "an output that names the input file"});
    if (direction == Direction::text_to_image) {
        explain.about(Severity::warning, output,
                      "the output is the input file itself: when the text is accepted, the image replaces it");
    } else {
        explain.about(Severity::warning, output, "the output is the input file itself: the dump replaces the image");
    }
}

}  // namespace orvane
