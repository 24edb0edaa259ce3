#pragma once
// The words for each check of the syntax check and for each refusal of the
// compilation. Each is explained by an error that gives the fix, short, at the
// place a person edits, then a note with what was found and the rule, at the
// character the check was made at. The tables are also the source of the
// guide's trace table (the docs test compares them).

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/diagnostics.h"
#include "config/finding.h"
#include "config/scan.h"

namespace orvane {

// Where an explanation points for a cause: where the person edits.
enum class Aim : std::uint8_t {
    usual,           // after_previous for a line break or the end of the text, else found
    found,           // the character found, at its first byte
    after_previous,  // just after the last character before it that is not blank: something is missing there
    previous,        // that last character itself, which is the wrong one
    after_found,     // just after the character found, which a check looking back stopped at
    run_start,       // the first character of the value that the one found ends
    space_before,    // the first of the spaces right before the one found
    shape_start,     // where the shape that the finding tells begins (a comment's '/')
    value_after,     // the first character after the one found and the spaces after it: before a value
};

struct CheckWords {
    const char* found;    // a printf format: %s names what was found
    const char* at_end;   // what was found, when it is the end of the text; null: by `found`
    const char* belongs;  // what belongs there
    const char* fix;      // the usual fix
};

// Indexed by check number, 0 to 16.
std::span<const CheckWords> check_words();

// A cause that one finding reveals, with its own fix. A row whose check is -1
// holds for every check that has no row of its own for that finding.
struct CauseWords {
    int check;
    Found found;
    Aim aim;  // where the explanation points
    // The fix; for a value in another notation, the error puts "write
    // <rewritten> for <value>: " before it.
    const char* fix;
};

std::span<const CauseWords> cause_words();

// The explanation of a failed check, right after its trace.
void explain_check(Diagnostics& explain, TextView text, int check, std::int32_t i, std::int32_t tmp);

// The explanations of the compilation's refusals and warnings. Positions are
// those of the text; -1 where it is not known.
// `extra`: the value is a second one that a ',' ends, so a third follows.
void explain_value_refused(Diagnostics& explain, TextView text, std::int32_t position, const char* token, bool hex,
                           bool extra);
// `value`: where the third value begins.
void explain_third_value(Diagnostics& explain, TextView text, std::int32_t entry, std::int32_t value);
// `unbracketed_value`: where a value after the entry's ',' begins that stands
// without brackets, or -1.
void explain_no_field_1(Diagnostics& explain, TextView text, std::int32_t entry, std::int32_t unbracketed_value);
void explain_not_closed(Diagnostics& explain, TextView text, std::int32_t entry);
// Warns when the token, read as `value`, is wider than 32 bits.
void warn_if_wide(Diagnostics& explain, std::int32_t position, const char* token, std::size_t length,
                  std::uint32_t value);
// Warns when the text begins with a NUL byte and holds more: the scan reads
// nothing of it.
void warn_if_nul_start(Diagnostics& explain, TextView text);
// Warns when the entry numbered `entry` (from 0), at `position`, holds a word
// 0xFFFFFFFF and is not the last of the `length` bytes of entries at `words`,
// unless only such words follow it.
// Notes that the text's final entry, at `position`, is {0xFFFFFFFF,[0xFFFFFFFF]},
// the terminator line of a dump, which compiles as one more entry; `alone`
// when it is the text's only entry. The note's cause is kFinalTerminatorCause:
// strict reading, which takes that entry for the end marker, leaves it out.
inline constexpr const char* kFinalTerminatorCause = "final-terminator";
void note_final_terminator(Diagnostics& explain, std::int32_t position, bool alone);
void warn_end_word_inside(Diagnostics& explain, std::int32_t position, std::size_t entry, const std::uint8_t* words,
                          std::size_t length);

}  // namespace orvane
