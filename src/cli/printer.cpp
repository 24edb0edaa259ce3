#include "cli/printer.h"

#include <algorithm>
#include <cstdio>

namespace orvane {
namespace {

// Longer lines are shown as a window around the column.
constexpr std::int64_t kShownLine = 120;
constexpr std::int64_t kBeforeColumn = 60;

// An empty name would leave nothing before the first ':'.
const char* shown_name(const char* name) { return name[0] == '\0' ? "''" : name; }

const char* severity_word(Severity severity) {
    switch (severity) {
        case Severity::error: return "error";
        case Severity::warning: return "warning";
        case Severity::note: return "note";
    }
    return "error";
}

}  // namespace

void Printer::print(const Messages& messages) {
    for (const Message& message : messages) print(message);
}

void Printer::set_source(std::span<const std::uint8_t> text) {
    if (kept_ == nullptr) {
        source_ = text;
        return;
    }
    kept_source_.assign(text.begin(), text.end());
    source_ = kept_source_;
}

void Printer::print(const Message& message) {
    if (message.subject == Subject::console) {
        std::fwrite(message.text.data(), 1, message.text.size(), console_);
        return;
    }
    if (kept_ != nullptr) {
        Message& kept = kept_->emplace_back(message);
        if (message.subject == Subject::place || message.subject == Subject::input) kept.file = name_;
        return;
    }
    if (errors_ == nullptr) return;
    // An explanation follows the console line it explains, also when both streams go to one file.
    std::fflush(console_);
    const char* severity = severity_word(message.severity);
    switch (message.subject) {
        case Subject::place:
            std::fprintf(errors_, "%s:%u:%u: %s: ", shown_name(name_), static_cast<unsigned>(message.line),
                         static_cast<unsigned>(message.column), severity);
            break;
        case Subject::input: std::fprintf(errors_, "%s: %s: ", shown_name(name_), severity); break;
        case Subject::file: std::fprintf(errors_, "%s: %s: ", shown_name(message.file.c_str()), severity); break;
        default: std::fprintf(errors_, "%s: ", severity); break;
    }
    std::fwrite(message.text.data(), 1, message.text.size(), errors_);
    std::fputc('\n', errors_);
    // A note at the place just shown needs no second copy of its line.
    const bool shown =
        message.severity == Severity::note && message.line == shown_line_ && message.column == shown_column_;
    if (message.subject == Subject::place && !shown) {
        source_line(message.line, message.column);
        shown_line_ = message.line;
        shown_column_ = message.column;
    }
    std::fflush(errors_);
}

// The line of the place with a space in front, then the caret under the first
// cell of its character (a combining mark: of the one it sits on), drawn as
// terminals and editors draw the line: a tab
// to the next multiple of 8, an East Asian wide character in two cells, a
// combining mark in none. Any other control byte and any byte that is no part
// of a UTF-8 character shows as '?', so the terminal gets no raw control byte
// and the caret keeps its cell.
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
    std::int64_t cell = 0;       // from the start of the line
    std::int64_t from_cell = 0;  // where the shown part begins
    std::int64_t caret = -1;
    std::int64_t last_cell = 0;  // where the character before this one begins
    bool shown = false;
    for (std::int64_t k = start; k < end && k < to;) {
        if (!shown && k >= from) {
            shown = true;
            from_cell = cell;
            if (from > start) {
                std::fputs("...", errors_);
                from_cell -= 3;
            }
        }
        const std::uint8_t byte = source_[k];
        const Character c = character_at(source_.data() + k, end - k);
        // A mark of no width sits on the character before it: the caret goes under that one.
        if (caret < 0 && k + c.length > at) caret = c.utf8 && cells_of(c.code) == 0 && k > start ? last_cell : cell;
        last_cell = cell;
        std::int64_t width = 1;
        if (byte == '\t') {
            width = 8 - cell % 8;
            if (shown) std::fprintf(errors_, "%*s", static_cast<int>(width), "");
        } else if (byte < 0x20 || byte == 0x7F || !c.utf8) {
            if (shown) std::fputc('?', errors_);
        } else {
            width = cells_of(c.code);
            if (shown) std::fwrite(source_.data() + k, 1, c.length, errors_);
        }
        cell += width;
        k += c.length;
    }
    if (!shown && from > start) {
        std::fputs("...", errors_);
        from_cell = cell - 3;
    }
    if (caret < 0) caret = cell;
    if (to < end) std::fputs("...", errors_);
    std::fputc('\n', errors_);
    std::fprintf(errors_, " %*s^", static_cast<int>(caret - from_cell), "");
    std::fputc('\n', errors_);
}

}  // namespace orvane
