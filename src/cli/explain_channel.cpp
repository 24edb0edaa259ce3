/*
 * Decides whether explanations go to standard error, takes the word that asks for them out of the
 * arguments, and warns about doubtful command lines. The decision needs the full argv, because the
 * filtered arguments no longer hold the word. Both warnings go through the given Diagnostics and
 * do nothing while it is off.
 */
#include "cli/explain_channel.h"

#include <cstring>

#include "cli/option_words.h"
#include "io/file.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvane {
namespace {

bool is_explain_word(const char* text) { return text != nullptr && std::strcmp(text, kExplainWord) == 0; }

}  // namespace

bool is_terminal(std::FILE* stream) {
    if (stream == nullptr) return false;
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool explanations_wanted(int argc, const char* const* argv, std::FILE* errors) {
    // A null stream wins even over the word; the word in turn wins over a stream that is no
    // terminal.
    if (errors == nullptr) return false;
    for (int k = 1; k < argc; ++k) {
        if (is_explain_word(argv[k])) return true;
    }
    return is_terminal(errors);
}

Arguments without_explain_words(int argc, const char* const* argv, std::vector<const char*>& storage) {
    bool found = false;
    for (int k = 1; k < argc && !found; ++k) found = is_explain_word(argv[k]);
    if (!found) return {argc, argv};
    for (int k = 0; k < argc; ++k) {
        if (k == 0 || !is_explain_word(argv[k])) storage.push_back(argv[k]);
    }
    storage.push_back(nullptr);
    // For "prog -explain -ib a" the storage holds prog, -ib, a and null: size 4, argc 3. It must
    // come in empty and stay unchanged while the result is used.
    return {static_cast<int>(storage.size()) - 1, storage.data()};
}

void warn_unknown_words(Arguments args, Diagnostics& explain) {
    if (!explain.on()) return;
    for (int k = 1; k < args.argc; ++k) {
        const char* word = args.argv[k];
        if (word[0] != '-' || word[1] == '\0' || is_option_word(word)) continue;
        // Only the direct neighbour counts: in "-of -x" the word -x passes as a value.
        if (k > 1 && is_option_word(args.argv[k - 1])) continue;  // taken as that option's value
        explain.general(Severity::warning, "'%s' is not an option; it is ignored", word);
    }
}

void warn_output_is_input(const char* input, const char* output, Direction direction, Diagnostics& explain) {
    if (!explain.on() || !same_file(input, output)) return;
    if (direction == Direction::text_to_image) {
        explain.about(Severity::warning, output,
                      "the output is the input file itself: when the text is accepted, the image replaces it");
    } else {
        explain.about(Severity::warning, output, "the output is the input file itself: the dump replaces the image");
    }
}

}  // namespace orvane
