#pragma once
// A run's messages as records, in the order they were made: the console lines
// that scripts read, byte for byte, and the explanations for people. The
// command prints them (console lines on standard output, explanations on
// standard error in the "FILE:LINE:COLUMN: error: ..." form); the library
// hands the same records to its callers. Nothing here prints.

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#if defined(__GNUC__) || defined(__clang__)
#define ORVANE_PRINTF(format_at, args_at) __attribute__((format(printf, format_at, args_at)))
#else
#define ORVANE_PRINTF(format_at, args_at)
#endif

namespace orvane {

enum class Severity : std::uint8_t { error, warning, note };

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

// What a record is about. A console line is printed as it is; an explanation
// names a place of the input (line, column, byte), the input as a whole, another
// file, or the command line.
enum class Subject : std::uint8_t { console, place, input, file, command_line };

// Why an explanation was made, as tools that group findings name it: an id
// that stays the same from version to version (a string literal, or null for
// none) and a sentence about what it finds. A note of a cause that stands
// alone is a finding of its own, not a word on the error or warning before it.
struct Cause {
    const char* id = nullptr;
    const char* description = nullptr;
    bool stands_alone = false;
};

struct Message {
    Subject subject = Subject::console;
    Severity severity = Severity::error;
    int trace = -1;            // the check whose failure this reports, or -1
    Cause cause;               // within that check, or on its own
    std::uint32_t line = 0;    // Subject::place: from 1; 0 otherwise
    std::uint32_t column = 0;  // Subject::place: from 1, in bytes; 0 otherwise
    // A text: the byte of the file as given, before CR LF collapses to LF. An
    // image: the byte of the image the message is about (0 for the image as a whole).
    std::uint64_t offset = 0;
    std::string file;  // Subject::file: the file's name
    std::string text;  // a console line's bytes, or an explanation's words without a line end
};

using Messages = std::vector<Message>;

// Maps positions of the characters a text delivers back to bytes of the file.
class OffsetMap {
public:
    OffsetMap() = default;
    // Where each CR LF collapsed, as the position of its LF in the characters.
    explicit OffsetMap(std::vector<std::uint32_t> collapsed_at) : collapsed_at_(std::move(collapsed_at)) {}
    std::uint64_t file_offset(std::int64_t position) const;

private:
    std::vector<std::uint32_t> collapsed_at_;
};

// Collects a run's records. Console lines are always kept; explanations only
// when they were asked for.
class Diagnostics {
public:
    Diagnostics(Messages& out, bool explain) : out_(out), explain_(explain) {}

    bool on() const { return explain_; }

    // A console line, exactly as printf would print it.
    void console(const char* format, ...) ORVANE_PRINTF(2, 3);

    // The input's characters as delivered (before comments are blanked, so the
    // explanations can name them), and where they stand in the file. Not
    // copied: the caller keeps them as long as this collects.
    void set_source(std::span<const std::uint8_t> text, OffsetMap offsets = {});
    std::uint32_t source_length() const { return static_cast<std::uint32_t>(source_.size()); }
    const std::uint8_t* source() const { return source_.data(); }
    // The position of a '#' on the line of `position` and before it, or -1.
    std::int64_t comment_before(std::int64_t position) const;
    Place place(std::int64_t position) const { return place_of(source_.data(), source_length(), position); }

    // Records made from here on report the failure of check `number` (-1: none).
    void set_trace(int number) { trace_ = number; }
    // Whether a record reports the failure of a check.
    bool traced() const;

    // Records made while one lives carry its cause; the cause before it comes back after.
    class CauseScope {
    public:
        CauseScope(Diagnostics& log, Cause cause) : log_(log), before_(log.cause_) { log.cause_ = cause; }
        ~CauseScope() { log_.cause_ = before_; }
        CauseScope(const CauseScope&) = delete;
        CauseScope& operator=(const CauseScope&) = delete;

    private:
        Diagnostics& log_;
        Cause before_;
    };

    // About a position of the input. A position inside a UTF-8 character
    // means its first byte; one past the end of a text that ends in a line
    // break means that line break, so no place is on a line past the last.
    void at(Severity severity, std::int64_t position, const char* format, ...) ORVANE_PRINTF(4, 5);
    // About the input as a whole; `offset` is the byte of an image it is about.
    void about_input(Severity severity, std::uint64_t offset, const char* format, ...) ORVANE_PRINTF(4, 5);
    // About another file, by its name.
    void about(Severity severity, const char* name, const char* format, ...) ORVANE_PRINTF(4, 5);
    // About the command line.
    void general(Severity severity, const char* format, ...) ORVANE_PRINTF(3, 4);

private:
    Message& add(Subject subject, Severity severity, const char* format, std::va_list args);
    std::int64_t edit_position(std::int64_t position) const;

    Messages& out_;
    bool explain_;
    int trace_ = -1;
    Cause cause_;
    std::span<const std::uint8_t> source_;
    OffsetMap offsets_;
};

}  // namespace orvane
