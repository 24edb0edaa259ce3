/*
 * Walks the entries in order with a map from each register to its first place and latest value,
 * and reports every later write to a register already in the map. The number of entries comes from
 * `field0_at`, so `words` must hold at least that many.
 */
#include "config/repeats.h"

#include <unordered_map>

#include "image/layout.h"

namespace orvane {

void warn_repeated_registers(Diagnostics& explain, const std::uint8_t* words, std::span<const std::int32_t> field0_at) {
    if (!explain.on()) return;
    const Diagnostics::CauseScope scope(explain, {"repeated-register", "a register that an entry writes again", true});
    struct Written {
        std::int32_t first_at;  // where its first write stands
        std::uint32_t value;    // what the register holds after the writes so far
    };
    std::unordered_map<std::uint32_t, Written> written;
    for (std::size_t k = 0; k < field0_at.size(); ++k) {
        const std::uint32_t reg = read_le32(words + k * kEntrySize);
        const std::uint32_t value = read_le32(words + k * kEntrySize + kWordSize);
        if (reg == kEndMarker) continue;
        // For a register already present this changes nothing, so `first_at` stays that of the
        // first write.
        const auto [at, first] = written.try_emplace(reg, Written{field0_at[k], value});
        if (first) continue;
        const unsigned line = explain.place(at->second.first_at).line;
        if (at->second.value == value) {
            explain.at(Severity::note, field0_at[k],
                       "register 0x%08X is written again, with the value it holds; its first write is at line %u",
                       static_cast<unsigned>(reg), line);
        } else {
            explain.at(Severity::warning, field0_at[k],
                       "register 0x%08X is written again; its first write is at line %u", static_cast<unsigned>(reg),
                       line);
        }
        // Comparing with the latest value matters: writes of 1, 2, 1 give two warnings, while 1,
        // 2, 2 gives a warning and then a note.
        at->second.value = value;
    }
}

}  // namespace orvane
