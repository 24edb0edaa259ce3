#include "base/diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace orvane {
namespace {

// Longer lines are shown as a window around the column.
constexpr std::int64_t kShownLine = 120;
constexpr std::int64_t kBeforeColumn = 60;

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

std::uint64_t OffsetMap::file_offset(std::int64_t position) const {
    if (position < 0) return 0;
    const auto at = static_cast<std::uint64_t>(position);
    // Each collapse before the position is one CR of the file that no character shows.
    const auto before = std::lower_bound(collapsed_at_.begin(), collapsed_at_.end(), at,
                                         [](std::uint32_t lf, std::uint64_t p) { return lf < p; });
    return at + static_cast<std::uint64_t>(before - collapsed_at_.begin());
}

void Diagnostics::console(const char* format, ...) {
    va_list args;
    va_start(args, format);
    add(Subject::console, Severity::error, format, args);
    va_end(args);
}

void Diagnostics::set_source(const std::uint8_t* text, std::uint32_t length, OffsetMap offsets) {
    if (!on()) return;
    source_.assign(text, text + length);
    offsets_ = std::move(offsets);
}

std::int64_t Diagnostics::comment_before(std::int64_t position) const {
    std::int64_t hash = -1;
    for (std::int64_t k = clamp(position, source_length()) - 1; k >= 0 && source_[k] != '\n'; --k) {
        if (source_[k] == '#') hash = k;
    }
    return hash;
}

// The text is formatted as printf would print it, NUL bytes of a %c included.
Message& Diagnostics::add(Subject subject, Severity severity, const char* format, std::va_list args) {
    Message& message = out_.emplace_back();
    message.subject = subject;
    message.severity = severity;
    message.trace = trace_;
    char small[256];
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof small) {
        message.text.assign(small, static_cast<std::size_t>(length));
    } else if (length > 0) {
        message.text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(message.text.data(), message.text.size(), format, again);
        message.text.pop_back();
    }
    va_end(again);
    return message;
}

void Diagnostics::at(Severity severity, std::int64_t position, const char* format, ...) {
    if (!on()) return;
    va_list args;
    va_start(args, format);
    Message& message = add(Subject::place, severity, format, args);
    va_end(args);
    const Place where = place(position);
    message.line = where.line;
    message.column = where.column;
    message.offset = offsets_.file_offset(clamp(position, source_length()));
}

void Diagnostics::about_input(Severity severity, std::uint64_t offset, const char* format, ...) {
    if (!on()) return;
    va_list args;
    va_start(args, format);
    add(Subject::input, severity, format, args).offset = offset;
    va_end(args);
}

void Diagnostics::about(Severity severity, const char* name, const char* format, ...) {
    if (!on()) return;
    va_list args;
    va_start(args, format);
    add(Subject::file, severity, format, args).file = name;
    va_end(args);
}

void Diagnostics::general(Severity severity, const char* format, ...) {
    if (!on()) return;
    va_list args;
    va_start(args, format);
    add(Subject::command_line, severity, format, args);
    va_end(args);
}

const char* severity_word(Severity severity) {
    switch (severity) {
        case Severity::error: return "error";
        case Severity::warning: return "warning";
        case Severity::note: return "note";
    }
    return "error";
}

void Printer::set_source(const char* name, const std::uint8_t* text, std::uint32_t length) {
    name_ = name;
    source_.assign(text, text + length);
}

void Printer::print(const Messages& messages) {
    for (const Message& message : messages) print(message);
}

void Printer::print(const Message& message) {
    if (message.subject == Subject::console) {
        std::fwrite(message.text.data(), 1, message.text.size(), console_);
        return;
    }
    if (errors_ == nullptr) return;
    // An explanation follows the console line it explains, also when both streams go to one file.
    std::fflush(console_);
    const char* severity = severity_word(message.severity);
    switch (message.subject) {
        case Subject::place:
            std::fprintf(errors_, "%s:%u:%u: %s: ", name_, static_cast<unsigned>(message.line),
                         static_cast<unsigned>(message.column), severity);
            break;
        case Subject::input: std::fprintf(errors_, "%s: %s: ", name_, severity); break;
        case Subject::file: std::fprintf(errors_, "%s: %s: ", message.file.c_str(), severity); break;
        default: std::fprintf(errors_, "%s: ", severity); break;
    }
    std::fwrite(message.text.data(), 1, message.text.size(), errors_);
    std::fputc('\n', errors_);
    if (message.subject == Subject::place) source_line(message.line, message.column);
    std::fflush(errors_);
}

// The line of the place with a space in front, then the caret under its
// column. A tab shows as a space, any other control byte and any byte that is
// no part of a UTF-8 character as '?', so the terminal gets no raw control
// byte and the caret keeps its column.
void Printer::source_line(std::uint32_t line, std::uint32_t column) {
    const auto length = static_cast<std::int64_t>(source_.size());
    std::int64_t start = 0;
    for (std::uint32_t l = 1; l < line && start < length; ++start) {
        if (source_[start] == '\n') ++l;
    }
    const std::int64_t at = std::min<std::int64_t>(start + column - 1, length);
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
        std::int64_t size = 1;
        if (byte == '\t') {
            std::fputc(' ', errors_);
        } else if (byte < 0x20 || byte == 0x7F) {
            std::fputc('?', errors_);
        } else if (byte < 0x80) {
            std::fputc(byte, errors_);
        } else if ((size = utf8_length(source_.data() + k, to - k)) != 0) {
            std::fwrite(source_.data() + k, 1, static_cast<std::size_t>(size), errors_);
        } else {
            size = 1;
            std::fputc('?', errors_);
        }
        if (k < at) ++indent;
        k += size;
    }
    if (to < end) std::fputs("...", errors_);
    std::fputc('\n', errors_);
    std::fprintf(errors_, " %*s^", indent, "");
    std::fputc('\n', errors_);
}

}  // namespace orvane
