/*
 * Recognises the words that choose how a run reports, and hands on the arguments without them. The
 * tests scan the arguments from index 1, past the program's name, and match whole words only. They
 * need the original arguments, since the filtered ones no longer hold these words.
 */
#include "cli/run_words.h"

#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvane {
namespace {

// Every argument is asked about each word: the first two bytes, which rule out
// nearly all of them, are compared before the whole text.
bool equals_word(const char* text, const char* word) {
    // The test for an empty text must precede the read of text[1], which would lie past its end.
    return text != nullptr && text[0] == word[0] && text[0] != '\0' && text[1] == word[1] &&
           std::strcmp(text, word) == 0;
}

bool is_explain_word(const char* text) { return equals_word(text, kExplainWord); }
bool is_check_word(const char* text) { return equals_word(text, kCheckWord); }
bool is_sarif_word(const char* text) { return equals_word(text, kSarifWord); }
bool is_channel_word(const char* text) { return is_explain_word(text) || is_check_word(text) || is_sarif_word(text); }

bool any_argument(int argc, const char* const* argv, bool (*is_word)(const char*)) {
    for (int k = 1; k < argc; ++k) {
        if (is_word(argv[k])) return true;
    }
    return false;
}

}  // namespace

bool is_terminal(std::FILE* stream) {
    if (stream == nullptr) return false;
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool check_wanted(int argc, const char* const* argv) { return any_argument(argc, argv, is_check_word); }

ExplainForm explain_form(int argc, const char* const* argv, std::FILE* errors) {
    if (errors == nullptr) return ExplainForm::none;
    // Asked first, so that "-explain=sarif" wins over "-explain" and over a terminal.
    if (any_argument(argc, argv, is_sarif_word)) return ExplainForm::sarif;
    if (any_argument(argc, argv, is_explain_word) || is_terminal(errors)) return ExplainForm::text;
    return ExplainForm::none;
}

// `storage` must come in empty, as entries are appended and its size gives the count. It must also
// outlive the result, which points into it.
Arguments without_channel_words(int argc, const char* const* argv, std::vector<const char*>& storage) {
    bool found = false;
    for (int k = 1; k < argc && !found; ++k) found = is_channel_word(argv[k]);
    if (!found) return {argc, argv};
    for (int k = 0; k < argc; ++k) {
        if (k == 0 || !is_channel_word(argv[k])) storage.push_back(argv[k]);
    }
    storage.push_back(nullptr);
    // The closing null is not counted: "prog -check -if a" gives argc 3 and four entries.
    return {static_cast<int>(storage.size()) - 1, storage.data()};
}

}  // namespace orvane
