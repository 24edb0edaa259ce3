/*
 * Finds an argument by comparing whole words one after another, where only an exact match, a
 * result of 0, counts.
 */
#include "support/option_lookup.h"

#include <cstring>

namespace orvane {

int prefix_match(const char* candidate, const char* key) {
    int n = 0;
    while (candidate[n] != '\0' && key[n] != '\0' && candidate[n] == key[n]) ++n;
    // Two empty texts end here too, so an empty key matches no entry.
    if (n == 0) return -1;
    if (candidate[n] == '\0' && key[n] == '\0') return 0;
    return n;
}

int list_lookup(int count, const char* const* first, const char* key, std::size_t stride) {
    if (count == 0) count = 255;
    const auto* base = reinterpret_cast<const unsigned char*>(first);
    for (int index = 0; index < count; ++index) {
        const char* entry = nullptr;
        // Copied bytewise, because a stride need not keep the pointers aligned.
        std::memcpy(&entry, base + static_cast<std::size_t>(index) * stride, sizeof entry);
        if (entry == nullptr) break;
        if (prefix_match(entry, key) == 0) return index;
    }
    return -1;
}

int option_lookup(int argc, const char* const* argv, const char* word) {
    if (argc < 2) return 0;  // nothing after the program name; argv[1] is the null entry
    // For {"p", "-a", "-b"} and "-b" the index is 1 and the position 2; a miss turns -1 into 0.
    return list_lookup(argc - 1, argv + 1, word, sizeof(const char*)) + 1;
}

}  // namespace orvane
