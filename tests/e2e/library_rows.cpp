#include "e2e/library_rows.h"

#include <gtest/gtest.h>
#include <orvane.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "base/numbers.h"

namespace orvane::e2e {
namespace {

struct Conversion {
    bool compile = false;
    bool check_only = false;  // "-check": no file is written, so there are no bytes to compare
    std::string input;
    std::string output;
    orvane_settings settings{};
};

std::optional<std::string> value_of(const std::vector<std::string>& args, const std::string& word) {
    const auto at = std::find(args.begin() + 1, args.end(), word);
    if (at == args.end() || at + 1 == args.end()) return std::nullopt;
    return *(at + 1);
}

bool has(const std::vector<std::string>& args, const std::string& word) {
    return std::find(args.begin() + 1, args.end(), word) != args.end();
}

// Reads an option's number as the command does; false when the row's value is
// refused (such a row is about the command line, not the conversion).
bool number_option(const std::vector<std::string>& args, const std::string& word, std::uint32_t& value) {
    if (!has(args, word)) return true;
    const std::optional<std::string> text = value_of(args, word);
    return text.has_value() && read_number(text->c_str(), value) == NumberRead::ok;
}

// The conversion a row's arguments ask for, when they ask for a plain one.
std::optional<Conversion> conversion_of(const Case& c) {
    std::vector<std::string> args{"orvane"};
    bool check_only = false;
    for (const std::string& arg : c.args) {
        // Taken out before anything else looks at the arguments.
        if (arg == "-check") check_only = true;
        if (arg != "-explain" && arg != "-check") args.push_back(arg);
    }
    if (args.size() < 3) return std::nullopt;
    // Programmer files and comparisons are the command's own.
    for (const char* word : {"-ih", "-is", "-oh", "-os", "-diff"}) {
        if (has(args, word)) return std::nullopt;
    }
    Conversion run;
    run.check_only = check_only;
    run.compile = !has(args, "-ib");
    const std::optional<std::string> input = value_of(args, run.compile ? "-if" : "-ib");
    if (!input) return std::nullopt;
    run.input = *input;
    orvane_settings_init(&run.settings);
    if (!number_option(args, "-off", run.settings.shift_count)) return std::nullopt;
    if (!number_option(args, "-chd", run.settings.header_id)) return std::nullopt;
    std::uint32_t fill = run.settings.fill;
    if (run.compile && (!number_option(args, "-fdb", fill) || fill > 0xFF)) return std::nullopt;
    run.settings.fill = static_cast<std::uint8_t>(fill);
    const char* output_word = run.compile ? "-ob" : "-of";
    if (has(args, output_word) && !value_of(args, output_word)) return std::nullopt;
    run.output = value_of(args, output_word).value_or(run.compile ? "autoload.bin" : "dump.txt");
    return run;
}

// The bytes of the regular file `name` in `entries`, the last entry of that name.
std::optional<std::string> file_bytes(const std::vector<Entry>& entries, const std::string& name) {
    std::optional<std::string> found;
    for (const Entry& entry : entries) {
        if (entry.name != name) continue;
        found.reset();
        if (entry.kind == Entry::Kind::file) found = entry.bytes;
        if (entry.kind == Entry::Kind::sparse && entry.size <= (1u << 16)) found = std::string(entry.size, '\0');
    }
    return found;
}

bool says(const Case& c, const char* text) { return c.stdout_text.find(text) != std::string::npos; }

struct Diagnostic {
    orvane_severity severity;
    std::size_t line;
    std::size_t column;
    std::string message;

    bool operator==(const Diagnostic&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Diagnostic& d) {
    return out << d.line << ':' << d.column << " severity " << d.severity << ": " << d.message;
}

// The explanations of the conversion, from the command's standard error:
// "INPUT:LINE:COLUMN: severity: message" (then a source line and a caret) or
// "INPUT: severity: message".
std::vector<Diagnostic> explanations(const std::string& errors, const std::string& input) {
    std::vector<Diagnostic> found;
    std::istringstream lines(errors);
    std::string line;
    const std::string head = input + ":";
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a host whose lines end in CR LF
        if (line.compare(0, head.size(), head) != 0) continue;
        std::istringstream rest(line.substr(head.size()));
        Diagnostic d{ORVANE_ERROR, 0, 0, ""};
        char colon = 0;
        if (std::isdigit(static_cast<unsigned char>(rest.peek())) != 0) rest >> d.line >> colon >> d.column >> colon;
        std::string severity;
        rest >> severity;
        d.severity = severity == "warning:" ? ORVANE_WARNING : severity == "note:" ? ORVANE_NOTE : ORVANE_ERROR;
        rest.get();
        std::getline(rest, d.message);
        // About the output, not the conversion.
        if (d.message.rfind("the output is the input file itself", 0) == 0) continue;
        // The library names the settings by their fields where the command names its options.
        for (const auto& [option, field] : {std::pair{"-chd ", "header_id "}, std::pair{"-off ", "shift_count "}}) {
            for (std::size_t at = d.message.find(option); at != std::string::npos; at = d.message.find(option, at)) {
                d.message.replace(at, std::strlen(option), field);
            }
        }
        found.push_back(d);
    }
    return found;
}

std::string hex_of(const std::string& bytes) {
    std::string hex;
    char pair[3];
    for (const char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(b));
        hex += pair;
    }
    return hex;
}

// The row for the Python module's replay (python/tests/test_e2e_rows.py), one
// file per row in ORVANE_E2E_ROWS_DIR, named after the test and the row:
// "WORD VALUE" lines, bytes as hex. Written whole under a temporary name, so a
// reader never sees half a row.
void keep_row(const Conversion& run, const std::string& input, orvane_status expected,
              const std::optional<std::string>& output, const std::vector<Diagnostic>& explained, const Case& c) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + c.name;
    for (char& ch : name) {
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0 && ch != '.' && ch != '-') ch = '_';
    }
    const std::filesystem::path dir(ORVANE_E2E_ROWS_DIR);
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::filesystem::path path = dir / (name + ".row");
    const std::filesystem::path partial = dir / (name + ".row.part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        static const char* const kStatuses[] = {"ok", "refused", "too_large", "bad_argument", "no_memory"};
        out << "direction " << (run.compile ? "compile" : "dump") << "\n"
            << "header_id " << run.settings.header_id << "\nshift_count " << run.settings.shift_count << "\nfill "
            << unsigned{run.settings.fill} << "\nstatus " << kStatuses[expected] << "\ninput " << hex_of(input) << "\n";
        if (output) out << "output " << hex_of(*output) << "\n";
        static const char* const kSeverities[] = {"error", "warning", "note"};
        for (const Diagnostic& d : explained) {
            out << "diagnostic " << kSeverities[d.severity] << " " << d.line << " " << d.column << " "
                << hex_of(d.message) << "\n";
        }
        if (!out) return;
    }
    std::filesystem::rename(partial, path, ignored);
}

void collect(void* context, const orvane_diagnostic* d) {
    static_cast<std::vector<Diagnostic>*>(context)->push_back({d->severity, d->line, d->column, d->message});
}

}  // namespace

void check_row_through_library(const Case& c, const std::string& explained) {
    const std::optional<Conversion> run = conversion_of(c);
    if (!run) return;
    const std::optional<std::string> input = file_bytes(c.before, run->input);
    if (!input) return;
    orvane_status expected = ORVANE_OK;
    std::optional<std::string> output;
    if (says(c, "Max file buffer size is")) {
        expected = ORVANE_TOO_LARGE;
    } else if (says(c, "can't open") || says(c, "can't write") || says(c, "can't read")) {
        return;  // a file operation failed: nothing the library does
    } else if (says(c, "The offset value must be 0 ~ 0xffff.")) {
        expected = ORVANE_BAD_ARGUMENT;
    } else if (c.status != 0) {
        expected = ORVANE_REFUSED;
    } else if (!run->check_only) {
        output = file_bytes(c.after, run->output);
        if (!output) output = file_bytes(c.before, run->output);
        if (!output) return;
    }
    SCOPED_TRACE(std::string("through liborvane: ") + (run->compile ? "orvane_compile" : "orvane_dump") + " of " +
                 run->input);
    std::vector<Diagnostic> told;
    orvane_bytes made{};
    const auto call = run->compile ? orvane_compile : orvane_dump;
    const orvane_status status = call(&run->settings, input->data(), input->size(), &made, collect, &told);
    EXPECT_EQ(status, expected);
    const std::string bytes(reinterpret_cast<const char*>(made.data), made.size);
    orvane_bytes_free(&made);
    if (output) {
        EXPECT_EQ(bytes, *output);
    }
    // The diagnostics are made whether or not anyone asked the command for them.
    if (explain_mode() && expected != ORVANE_TOO_LARGE && expected != ORVANE_BAD_ARGUMENT) {
        EXPECT_EQ(told, explanations(explained, run->input));
    }
    if (explain_mode() && !run->check_only) {
        const std::vector<Diagnostic> none;
        const bool compared = expected != ORVANE_TOO_LARGE && expected != ORVANE_BAD_ARGUMENT;
        keep_row(*run, *input, expected, output, compared ? explanations(explained, run->input) : none, c);
    }
}

}  // namespace orvane::e2e
