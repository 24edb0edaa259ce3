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
    char text[24];
};
CharName name_char(std::uint8_t c);

// What failed on a file, for the host's reason.
enum class FileStep { open, read, write };
// The reason given for a name that exists but is no regular file (a FIFO, a
// device): the host has none, since nothing failed.
inline constexpr int kNotARegularFile = 0;
// The reason given for a file that ended before the length it had when it was
// opened: it shrank while it was read, which is no error of the host either.
inline constexpr int kFileShrank = -1;
// The reason given for a link, FIFO or file at the name, in a sticky directory
// that others may write to, that neither the running user nor the directory's
// owner owns: someone planted it there, and it is neither followed nor written.
inline constexpr int kPlantedInSharedDirectory = -2;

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
    // source line and a caret.
    void at(Severity severity, std::int64_t position, const char* format, ...) ORVANE_PRINTF(4, 5);
    // "NAME: severity: ..." about a file as a whole.
    void about(Severity severity, const char* name, const char* format, ...) ORVANE_PRINTF(4, 5);
    // "severity: ..." about the command line.
    void general(Severity severity, const char* format, ...) ORVANE_PRINTF(3, 4);

private:
    void begin();
    void message_line(const char* format, std::va_list args);
    void source_line(std::int64_t position);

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
