#include "base/diagnostics.h"

#include <cstdarg>
#include <cstring>

namespace orvane {
namespace {

// Longer lines are shown as a window around the column.
constexpr std::int64_t kShownLine = 120;
constexpr std::int64_t kBeforeColumn = 60;

const char* severity_word(Severity severity) {
    switch (severity) {
        case Severity::error: return "error";
        case Severity::warning: return "warning";
        case Severity::note: return "note";
    }
    return "error";
}

std::int64_t clamp(std::int64_t position, std::uint32_t length) {
    if (position < 0) return 0;
    return position > length ? length : position;
}

// The length of the UTF-8 sequence at `bytes` (at most `left` bytes), or 0
// when it is none; such a sequence takes one column on the screen.
std::int64_t utf8_length(const std::uint8_t* bytes, std::int64_t left) {
    const std::uint8_t lead = bytes[0];
    const std::int64_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                : lead >= 0xE0 && lead <= 0xEF ? 3
                                : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                               : 0;
    if (length == 0 || length > left) return 0;
    for (std::int64_t k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

Place place_of(const std::uint8_t* text, std::uint32_t length, std::int64_t position) {
    const std::int64_t end = clamp(position, length);
    Place place{1, 1};
    for (std::int64_t k = 0; k < end; ++k) {
        if (text[k] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

CharName name_char(std::uint8_t c) {
    CharName name{};
    switch (c) {
        case '\n': std::snprintf(name.text, sizeof name.text, "a line break"); break;
        case '\t': std::snprintf(name.text, sizeof name.text, "a tab"); break;
        case '\r': std::snprintf(name.text, sizeof name.text, "a carriage return"); break;
        case ' ': std::snprintf(name.text, sizeof name.text, "a space"); break;
        case 0: std::snprintf(name.text, sizeof name.text, "a NUL byte"); break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                std::snprintf(name.text, sizeof name.text, "the byte 0x%02X", static_cast<unsigned>(c));
            } else {
                std::snprintf(name.text, sizeof name.text, "'%c'", static_cast<char>(c));
            }
            break;
    }
    return name;
}

void Diagnostics::set_source(const char* name, const std::uint8_t* text, std::uint32_t length) {
    name_ = name;
    if (on()) source_.assign(text, text + length);
}

std::int64_t Diagnostics::comment_before(std::int64_t position) const {
    std::int64_t hash = -1;
    for (std::int64_t k = clamp(position, source_length()) - 1; k >= 0 && source_[k] != '\n'; --k) {
        if (source_[k] == '#') hash = k;
    }
    return hash;
}

void Diagnostics::begin() { std::fflush(console_); }

// The rest of an explanation's first line, from its format, and the line end.
void Diagnostics::message_line(const char* format, va_list args) {
    std::vfprintf(errors_, format, args);
    std::fputc('\n', errors_);
}

void Diagnostics::at(Severity severity, std::int64_t position, const char* format, ...) {
    if (!on()) return;
    begin();
    const Place where = place(position);
    std::fprintf(errors_, "%s:%u:%u: %s: ", name_, static_cast<unsigned>(where.line),
                 static_cast<unsigned>(where.column), severity_word(severity));
    va_list args;
    va_start(args, format);
    message_line(format, args);
    va_end(args);
    source_line(position);
    std::fflush(errors_);
}

void Diagnostics::about(Severity severity, const char* name, const char* format, ...) {
    if (!on()) return;
    begin();
    std::fprintf(errors_, "%s: %s: ", name, severity_word(severity));
    va_list args;
    va_start(args, format);
    message_line(format, args);
    va_end(args);
    std::fflush(errors_);
}

void Diagnostics::general(Severity severity, const char* format, ...) {
    if (!on()) return;
    begin();
    std::fprintf(errors_, "%s: ", severity_word(severity));
    va_list args;
    va_start(args, format);
    message_line(format, args);
    va_end(args);
    std::fflush(errors_);
}

// The line of `position` with a space in front, then the caret under its
// column. A tab shows as a space, any other control byte and any byte that is
// no part of a UTF-8 character as '?', so the terminal gets no raw control
// byte and the caret keeps its column.
void Diagnostics::source_line(std::int64_t position) {
    const std::uint32_t length = source_length();
    const std::int64_t at = clamp(position, length);
    std::int64_t start = at;
    while (start > 0 && source_[start - 1] != '\n') --start;
    std::int64_t end = at;
    while (end < length && source_[end] != '\n') ++end;
    std::int64_t from = start;
    std::int64_t to = end;
    if (end - start > kShownLine) {
        from = at - kBeforeColumn > start ? at - kBeforeColumn : start;
        to = from + kShownLine < end ? from + kShownLine : end;
    }
    std::fputc(' ', errors_);
    int indent = 0;
    if (from > start) {
        std::fputs("...", errors_);
        indent = 3;
    }
    for (std::int64_t k = from; k < to;) {
        const std::uint8_t byte = source_[k];
        std::int64_t length = 1;
        if (byte == '\t') {
            std::fputc(' ', errors_);
        } else if (byte < 0x20 || byte == 0x7F) {
            std::fputc('?', errors_);
        } else if (byte < 0x80) {
            std::fputc(byte, errors_);
        } else if ((length = utf8_length(source_.data() + k, to - k)) != 0) {
            std::fwrite(source_.data() + k, 1, static_cast<std::size_t>(length), errors_);
        } else {
            length = 1;
            std::fputc('?', errors_);
        }
        if (k < at) ++indent;
        k += length;
    }
    if (to < end) std::fputs("...", errors_);
    std::fputc('\n', errors_);
    std::fprintf(errors_, " %*s^", indent, "");
    std::fputc('\n', errors_);
}

void explain_file_failure(Diagnostics* explain, const char* name, FileStep step, int error_number) {
    if (explain == nullptr || !explain->on()) return;
    const char* done = step == FileStep::open ? "opened" : step == FileStep::read ? "read" : "written";
    if (error_number == kNotARegularFile) {
        explain->about(Severity::error, name,
                       "the file can't be %s: it is no regular file (a FIFO, a device, a socket)", done);
        return;
    }
    if (error_number == kFileShrank) {
        explain->about(Severity::error, name, "the file can't be %s: it became shorter while it was read", done);
        return;
    }
    if (error_number == kPlantedInSharedDirectory) {
        explain->about(Severity::error, name,
                       "the file can't be %s: it is a file that another user owns in a shared directory", done);
        return;
    }
    explain->about(Severity::error, name, "the file can't be %s: %s", done, std::strerror(error_number));
}

}  // namespace orvane
