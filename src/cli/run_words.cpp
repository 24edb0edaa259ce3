#include "cli/run_words.h"

#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvane {
namespace {

bool is_explain_word(const char* text) { return text != nullptr && std::strcmp(text, kExplainWord) == 0; }
bool is_check_word(const char* text) { return text != nullptr && std::strcmp(text, kCheckWord) == 0; }
bool is_channel_word(const char* text) { return is_explain_word(text) || is_check_word(text); }

}  // namespace

bool is_terminal(std::FILE* stream) {
    if (stream == nullptr) return false;
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool check_wanted(int argc, const char* const* argv) {
    for (int k = 1; k < argc; ++k) {
        if (is_check_word(argv[k])) return true;
    }
    return false;
}

bool explanations_wanted(int argc, const char* const* argv, std::FILE* errors) {
    if (errors == nullptr) return false;
    for (int k = 1; k < argc; ++k) {
        if (is_explain_word(argv[k])) return true;
    }
    return is_terminal(errors);
}

Arguments without_channel_words(int argc, const char* const* argv, std::vector<const char*>& storage) {
    bool found = false;
    for (int k = 1; k < argc && !found; ++k) found = is_channel_word(argv[k]);
    if (!found) return {argc, argv};
    for (int k = 0; k < argc; ++k) {
        if (k == 0 || !is_channel_word(argv[k])) storage.push_back(argv[k]);
    }
    storage.push_back(nullptr);
    return {static_cast<int>(storage.size()) - 1, storage.data()};
}

}  // namespace orvane
