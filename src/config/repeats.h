#pragma once
// Registers written more than once. A field 0 is the register an entry writes
// and field 1 its value; the load applies the entries in order, so a later
// write wins. In review such a repeat is far more often a slip of copy and
// paste than a wish, so an explained run points at each one.

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/diagnostics.h"

namespace orvane {

// `words`: the entries' words, two a entry, least significant byte first;
// `field0_at`: where each entry's field 0 stands in the text. Warns at a
// repeat that changes the register's value, naming the line of the first
// write; a note when it writes the value the register already holds. The
// terminator line's 0xFFFFFFFF is the end marker's word and no register.
void warn_repeated_registers(Diagnostics& explain, const std::uint8_t* words, std::span<const std::int32_t> field0_at);

}  // namespace orvane
