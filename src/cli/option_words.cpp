#include "cli/option_words.h"

#include <algorithm>
#include <cstring>

namespace orvane {
namespace {

// `argument`, which begins with '-', equals `word`: the letters after the dash
// are compared here first, where most words already differ, and only a word
// that starts the same is compared whole.
bool is_word(const char* argument, const char* word) {
    return argument[1] == word[1] && argument[1] != '\0' && argument[2] == word[2] && std::strcmp(argument, word) == 0;
}

}  // namespace

// One pass over the arguments gives each word's first position, as option
// lookup would for each word on its own; an argument that does not begin with
// '-' is no word of the table.
OptionPositions find_options(Arguments args) {
    OptionPositions positions;
    for (int k = 1; k < args.argc && args.argv[k] != nullptr; ++k) {
        const char* argument = args.argv[k];
        if (argument[0] != '-') continue;
        for (std::size_t w = 0; w < kOptionWords.size(); ++w) {
            if (positions.at[w] == 0 && is_word(argument, kOptionWords[w])) {
                positions.at[w] = k;
                break;
            }
        }
    }
    return positions;
}

bool is_option_word(const char* text) {
    return std::ranges::any_of(kOptionWords, [text](const char* word) { return std::strcmp(text, word) == 0; });
}

}  // namespace orvane
