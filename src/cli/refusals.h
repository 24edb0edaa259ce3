#pragma once
// What the command tells a person on standard error when it refuses its
// command line or its input before any translation: the option word and its
// value, or the file, and the numbers of a limit. The console lines that
// scripts read stay as they are; these only come when explaining.

#include <cstdint>

#include "base/limits.h"
#include "cli/option_values.h"
#include "cli/printer.h"

namespace orvane {

// Fewer than two arguments (`args`): nothing to convert, or an option word alone.
void explain_usage(Printer& printer, Arguments args);

// The option word at `position` was refused: it has no value after it, or,
// for a number option, its value is no number.
void explain_option_refused(Printer& printer, Arguments args, int position, const char* word);

// A number option's value beyond what that option takes.
void explain_fill_too_large(Printer& printer, const char* value, std::uint32_t fill);
void explain_shift_too_large(Printer& printer, const char* value, std::uint32_t shift);

// Neither -if nor -ib among the arguments.
void explain_no_input(Printer& printer);

// An input larger than the load buffer (or than `limit`, for a programmer file).
void explain_too_large(Printer& printer, const char* name, std::uint64_t size, std::uint32_t limit = kLoadLimit);
// A record length that the programmer file's records cannot take (`most` the
// largest they do), and an image that would pass 0xFFFFFFFF from its base.
void explain_record_length(Printer& printer, std::uint32_t length, std::uint32_t most);
void explain_base_past_top(Printer& printer, std::uint32_t base, std::uint64_t size);
// A programmer file whose image is larger than the load buffer.
void explain_image_too_large(Printer& printer, const char* name, std::uint64_t size);

}  // namespace orvane
