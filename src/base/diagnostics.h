#pragma once
// Explanations for people, on standard error: "FILE:LINE:COLUMN: error: ..." with
// the source line and a caret under the column, the form editors and CI
// annotations jump to. Standard output stays the console that scripts read:
// nothing here writes to it, and it is flushed before every explanation, so an
// explanation follows the console line it explains also when both streams go to
// one file. A Diagnostics without an error stream is off and prints nothing.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

#if defined(__GNUC__) || defined(__clang__)
#define ORVANE_PRINTF(format_at, args_at) __attribute__((format(printf, format_at, args_at)))
#else
#define ORVANE_PRINTF(format_at, args_at)
#endif

namespace orvane {

enum class Severity { error, warning, note };

// A line and a column, both from 1; the column counts bytes.
struct Place {
    std::uint32_t line;
    std::uint32_t column;
};

// The place of `position` in the `length` characters of `text`, where a line
// feed ends a line (CR LF arrives as LF here). A position at or past the end is
// the place just past the last character.
Place place_of(const std::uint8_t* text, std::uint32_t length, std::int64_t position);

// A character as an explanation names it: "a line break", "a tab", "'x'", "the
// byte 0x80"; never the raw byte when it is a control character.
struct CharName {
    char text[64];
};
CharName name_char(std::uint8_t c);

// A character of a text: a UTF-8 sequence as one code point, or one byte that is
// none (`utf8` false, `code` the byte).
struct Character {
    std::uint32_t code;
    std::uint32_t length;  // in bytes, 1 to 4
    bool utf8;
};
// The character at `bytes`, of which `left` (at least 1) may be read.
Character character_at(const std::uint8_t* bytes, std::int64_t left);
// The start of the UTF-8 character that `position` lies in (a continuation
// byte moves back to its lead), or `position` itself.
std::int64_t character_start(const std::uint8_t* text, std::uint32_t length, std::int64_t position);
// The character at `bytes` as a person sees it: a UTF-8 character by itself
// and its code point ("'<the character>' (U+00E9)"), invisible and look-alike
// characters by name ("a no-break space (U+00A0)"), any other byte as
// name_char gives it.
CharName name_character(const std::uint8_t* bytes, std::int64_t left);
// The ASCII character that a look-alike stands in for (',' for a full-width
// comma), ' ' for a character that looks blank, or 0 for any other.
char stands_for(std::uint32_t code);
// Screen cells of a code point as terminals draw it: 2 for East Asian wide
// characters, 0 for combining marks and zero-width characters, 1 otherwise. A
// small table of Unicode ranges; no locale takes part.
int cells_of(std::uint32_t code);

// What failed on a file, for the host's reason.
enum class FileStep { open, read, write };
// The reason given for a name that exists but is no regular file (a FIFO, a
// device): the host has none, since nothing failed.
inline constexpr int kNotARegularFile = 0;
// The reason given for a file that ended before the length it had when it was
// opened: it shrank while it was read, which is no error of the host either.
inline constexpr int kFileShrank = -1;

class Diagnostics {
public:
    // `errors` null: explanations are off.
    Diagnostics(std::FILE* console, std::FILE* errors) : console_(console), errors_(errors) {}

    bool on() const { return errors_ != nullptr; }

    // The input as named on the command line, and its characters as loaded
    // (before comments are blanked, so the source lines show them); copied.
    void set_source(const char* name, const std::uint8_t* text, std::uint32_t length);
    const char* source_name() const { return name_; }
    std::uint32_t source_length() const { return static_cast<std::uint32_t>(source_.size()); }
    // The position of a '#' on the line of `position` and before it, or -1.
    std::int64_t comment_before(std::int64_t position) const;
    Place place(std::int64_t position) const { return place_of(source_.data(), source_length(), position); }

    // "FILE:LINE:COLUMN: severity: ..." about a position of the input, then its
    // source line and a caret. A position inside a UTF-8 character points at
    // its first byte; one past the end of a text that ends in a line break
    // points at that line break, so no place is on a line past the last.
    void at(Severity severity, std::int64_t position, const char* format, ...) ORVANE_PRINTF(4, 5);
    // "NAME: severity: ..." about a file as a whole.
    void about(Severity severity, const char* name, const char* format, ...) ORVANE_PRINTF(4, 5);
    // "severity: ..." about the command line.
    void general(Severity severity, const char* format, ...) ORVANE_PRINTF(3, 4);

private:
    void begin();
    void message_line(const char* format, std::va_list args);
    void source_line(std::int64_t position);
    std::int64_t edit_position(std::int64_t position) const;

    std::FILE* console_;
    std::FILE* errors_;
    const char* name_ = "";
    std::vector<std::uint8_t> source_;
};

// The host's reason why `step` failed on the file `name`, with the errno value
// taken right after the failing call (or kNotARegularFile). Does nothing when
// `explain` is null or off.
void explain_file_failure(Diagnostics* explain, const char* name, FileStep step, int error_number);

}  // namespace orvane
