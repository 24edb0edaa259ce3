#pragma once
// The command's way of showing a run's records.

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "base/diagnostics.h"

namespace orvane {

// Prints records as the command shows them: console lines on `console` as
// they are; explanations, when `errors` is given, on it as "FILE:LINE:COLUMN:
// severity: ..." with the source line and a caret (a note at the place shown
// just before goes without them), "NAME: severity: ..." or "severity: ..." (an
// empty name as ''). The console is flushed before each explanation, so an
// explanation follows the console line it explains also when both streams go
// to one file.
class Printer {
public:
    Printer(std::FILE* console, std::FILE* errors) : console_(console), errors_(errors) {}

    bool explaining() const { return errors_ != nullptr || kept_ != nullptr; }

    // Explanations are kept in `kept` from here on, each with the name of the
    // file it is about, instead of being printed; console lines are printed as
    // before. The source is then copied, so it outlives the translation.
    void keep_explanations(Messages& kept) { kept_ = &kept; }

    // The characters the places of the input count in (before comments are
    // blanked), as the compilation keeps them; not copied unless kept.
    void set_source(std::span<const std::uint8_t> text);
    std::span<const std::uint8_t> source() const { return source_; }
    void set_name(const char* name) { name_ = name; }

    void print(const Message& message);
    void print(const Messages& messages);

private:
    void source_line(std::uint32_t line, std::uint32_t column);

    std::FILE* console_;
    std::FILE* errors_;
    const char* name_ = "";
    std::span<const std::uint8_t> source_;
    std::uint32_t shown_line_ = 0;  // the place whose line was shown last
    std::uint32_t shown_column_ = 0;
    Messages* kept_ = nullptr;
    std::vector<std::uint8_t> kept_source_;
};

}  // namespace orvane
