#pragma once
// Taking an option's value: the argument right after the option word, whatever
// it holds. Values are used whole, however long.

#include <cstdint>
#include <cstdio>

namespace orvane {

enum class Taken { absent, taken, failed };

// The refusal messages of one number option, printed with its whole value.
struct NumberOption {
    const char* word;
    const char* hex_refusal;
    const char* decimal_refusal;
};

inline constexpr NumberOption kOffsetOption = {"-off", "The offset value isn't a Hex(%s).\n",
                                               "The offset value isn't a Dec(%s).\n"};
inline constexpr NumberOption kHeaderOption = {"-chd", "The header ID isn't a Hex(%s).\n",
                                               "The header ID isn't a Dec(%s).\n"};
inline constexpr NumberOption kFillOption = {"-fdb", "The value isn't a Hex(%s).\n", "The value isn't a Dec(%s).\n"};
inline constexpr NumberOption kBaseOption = {"-base", "The base address isn't a Hex(%s).\n",
                                             "The base address isn't a Dec(%s).\n"};
inline constexpr NumberOption kRecordLengthOption = {"-rlen", "The record length isn't a Hex(%s).\n",
                                                     "The record length isn't a Dec(%s).\n"};

// The range of "-rlen", with the most the records take.
inline constexpr const char* kRecordLengthRange = "The record length must be 1 ~ %d.\n";

struct Arguments {
    int argc;
    const char* const* argv;
};

// Gives the argument after the option word `word` found at `position` in
// `value`. An option word that is the last argument has no value: that is
// reported here and gives failed.
Taken value_after(Arguments args, int position, const char* word, const char*& value, std::FILE* console);

// As value_after for the option word at `position`, then reads the value as a
// number text; a refusal prints the option's own message and gives failed,
// leaving `number` as it was.
Taken take_number(Arguments args, int position, const NumberOption& option, std::uint32_t& number, std::FILE* console);

}  // namespace orvane
