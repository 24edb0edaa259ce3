#pragma once
// The option words, in one table: the driver finds each once, and the warning
// about unknown option-like words asks the same table.

#include <array>
#include <cstddef>
#include <cstdint>

#include "cli/option_values.h"

namespace orvane {

enum class Option : std::uint8_t { ib, if_, ob, of, chd, off, fdb, ih, is, oh, os, base, rlen, diff };

inline constexpr std::array<const char*, 14> kOptionWords = {"-ib", "-if", "-ob", "-of", "-chd",  "-off",  "-fdb",
                                                             "-ih", "-is", "-oh", "-os", "-base", "-rlen", "-diff"};

inline constexpr const char* word_of(Option option) { return kOptionWords[static_cast<std::size_t>(option)]; }

// Where each option word first stands among the arguments (from 1), 0 when it
// is absent. Option values are searched too, as option lookup does.
struct OptionPositions {
    std::array<int, kOptionWords.size()> at{};
    int operator[](Option option) const { return at[static_cast<std::size_t>(option)]; }
};

OptionPositions find_options(Arguments args);

bool is_option_word(const char* text);

}  // namespace orvane
