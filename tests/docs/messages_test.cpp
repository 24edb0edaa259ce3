// The manual page and the config text guide must list every message that the
// command can print, so that neither can drift from the code.
//
// The messages come from the source itself: every string literal under src/
// whose text ends in the escape \n is console text (the dump's line template is
// one too, and is documented as such). Adjacent literals are joined; a <cinttypes>
// macro between them (PRIu64 and the like) counts as its conversion letter, with
// d, i and u all read as "d". A message that begins with "%s:" carries the input
// option's tag and is looked for once per input option, as "-ib:..." and "-if:...".
//
// Both documents show each message in double quotes and in the source's own
// escaped form: "It isn't a Hex(%s).\n". In the manual the roff escapes are
// undone first (\e is a backslash, \- a hyphen, font changes are dropped).

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/explain.h"
#include "docs/doc_text.h"

namespace {

using orvane::docs::read_file;
using orvane::docs::unroff;

namespace fs = std::filesystem;

const fs::path kSourceDir = ORVANE_SOURCE_DIR;

bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The literal's text between its quotes as written, escapes and all; `at` is on
// the opening quote and ends past the closing one.
std::string take_literal(const std::string& code, std::size_t& at) {
    std::string text;
    for (++at; at < code.size() && code[at] != '"'; ++at) {
        if (code[at] == '\\' && at + 1 < code.size()) text += code[at++];
        text += code[at];
    }
    ++at;
    return text;
}

// Skips blanks and comments; gives false at the end of the code.
bool skip_space(const std::string& code, std::size_t& at) {
    for (;;) {
        while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])) != 0) ++at;
        if (code.compare(at, 2, "//") == 0) {
            at = code.find('\n', at);
            if (at == std::string::npos) at = code.size();
        } else if (code.compare(at, 2, "/*") == 0) {
            at = code.find("*/", at + 2);
            at = at == std::string::npos ? code.size() : at + 2;
        } else {
            return at < code.size();
        }
    }
}

// The conversion letter of a format macro: PRIu64 -> 'd', PRIX32 -> 'X';
// 0 for any other word.
char format_macro(const std::string& word) {
    if (word.size() < 4 || word.compare(0, 3, "PRI") != 0) return 0;
    const char c = word[3];
    if (c == 'd' || c == 'i' || c == 'u') return 'd';
    if (c == 'x' || c == 'X' || c == 'o') return c;
    return 0;
}

bool ends_in_line_break(const std::string& escaped) {
    bool ends = false;
    for (std::size_t k = 0; k < escaped.size(); ++k) {
        ends = escaped[k] == '\\' && k + 1 < escaped.size() && escaped[k + 1] == 'n';
        if (escaped[k] == '\\') ++k;
    }
    return ends;
}

// Every joined string literal of `code` (comments, character literals and raw
// strings are passed over) whose text ends in \n.
std::vector<std::string> messages_in(const std::string& code) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < code.size()) {
        const char c = code[at];
        if (code.compare(at, 2, "//") == 0 || code.compare(at, 2, "/*") == 0) {
            skip_space(code, at);
        } else if (c == '\'') {
            for (++at; at < code.size() && code[at] != '\''; ++at) {
                if (code[at] == '\\') ++at;
            }
            ++at;
        } else if (c == 'R' && at + 1 < code.size() && code[at + 1] == '"' &&
                   (at == 0 || !is_identifier_char(code[at - 1]) || code[at - 1] == '8' || code[at - 1] == 'L' ||
                    code[at - 1] == 'u' || code[at - 1] == 'U')) {
            const std::size_t open = code.find('(', at);
            std::string close(1, ')');
            close += code.substr(at + 2, open - at - 2);
            close += '"';
            const std::size_t end = code.find(close, open);
            at = end == std::string::npos ? code.size() : end + close.size();
        } else if (c == '"') {
            std::string text = take_literal(code, at);
            for (;;) {
                std::size_t next = at;
                if (!skip_space(code, next)) break;
                std::size_t word_end = next;
                while (word_end < code.size() && is_identifier_char(code[word_end])) ++word_end;
                const char conversion = format_macro(code.substr(next, word_end - next));
                if (conversion != 0) {
                    std::size_t after = word_end;
                    if (!skip_space(code, after) || code[after] != '"') break;
                    text += conversion;
                    next = after;
                }
                if (code[next] != '"') break;
                at = next;
                text += take_literal(code, at);
            }
            if (ends_in_line_break(text)) found.push_back(text);
        } else if (is_identifier_char(c)) {
            while (at < code.size() && is_identifier_char(code[at])) ++at;
        } else {
            ++at;
        }
    }
    return found;
}

// The messages of every .cpp and .h file under src/, one of each, with the
// option tag spelled out (each input option's).
std::set<std::string> source_messages() {
    std::set<std::string> messages;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / "src")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        for (const std::string& message : messages_in(read_file(entry.path()))) {
            if (message.compare(0, 3, "%s:") == 0) {
                for (const char* tag : {"-ib:", "-if:", "-ih:", "-is:"}) messages.insert(tag + message.substr(3));
            } else {
                messages.insert(message);
            }
        }
    }
    return messages;
}

std::string manual_text() { return unroff(read_file(kSourceDir / "man" / "orvane.1")); }
std::string guide_text() { return read_file(kSourceDir / "docs" / "config-text.md"); }

void expect_lists_every_message(const std::string& document, const char* name) {
    ASSERT_FALSE(document.empty()) << name << " is missing or empty";
    for (const std::string& message : source_messages()) {
        EXPECT_NE(document.find('"' + message + '"'), std::string::npos)
            << name << " does not list the message \"" << message << "\"";
    }
}

TEST(DocsMessages, ExtractionJoinsLiteralsAndSkipsWhatIsNoCode) {
    struct Row {
        const char* code;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {R"(f("one\n"); g("no line break");)", {R"(one\n)"}},
        {R"(// "in a comment\n"
            /* "in a block comment\n" */ f("kept\n");)",
         {R"(kept\n)"}},
        {R"(c = '"'; f("after a quote character\n");)", {R"(after a quote character\n)"}},
        {R"(f("size = %" PRIu64 " bytes\n");)", {R"(size = %d bytes\n)"}},
        {R"(f("two " "parts\n");)", {R"(two parts\n)"}},
        {R"(f("a backslash and n: \\n"); f("quote \" inside\n");)", {R"(quote \" inside\n)"}},
        {R"(f(R"x(raw "text"\n)x"); f("after raw\n");)", {R"(after raw\n)"}},
    };
    for (const Row& row : rows) EXPECT_EQ(messages_in(row.code), row.messages) << row.code;
}

TEST(DocsMessages, SourceHasMessages) {
    const std::set<std::string> messages = source_messages();
    EXPECT_TRUE(messages.count(R"(\nOkay!!\n)") == 1) << "the extraction found no \"\\nOkay!!\\n\"";
    EXPECT_TRUE(messages.count(R"(-ib:The %s file can't open.\n)") == 1);
    EXPECT_TRUE(messages.count(R"(file size = %d bytes\n)") == 1);
}

TEST(DocsMessages, ManualListsEveryMessage) { expect_lists_every_message(manual_text(), "man/orvane.1"); }

TEST(DocsMessages, GuideListsEveryMessage) { expect_lists_every_message(guide_text(), "docs/config-text.md"); }

// The words that -explain prints for each check are the guide's trace table:
// the row of check N holds what belongs there, the usual fix and the fix of
// every cause the code tells apart; the fixes for every check stand beside it.
TEST(DocsMessages, GuideTraceTableHoldsTheWordsOfTheExplanations) {
    const std::string guide = guide_text();
    const std::size_t table = guide.find("### Trace numbers");
    ASSERT_NE(table, std::string::npos) << "docs/config-text.md has no trace table";
    const std::size_t table_end = guide.find("\n### ", table + 1);
    const auto& checks = orvane::check_words();
    for (std::size_t n = 0; n < checks.size(); ++n) {
        SCOPED_TRACE("check " + std::to_string(n));
        const std::size_t at = guide.find("\n| " + std::to_string(n) + " | ", table);
        ASSERT_TRUE(at != std::string::npos && at < table_end) << "no row for the check";
        const std::string row = guide.substr(at + 1, guide.find('\n', at + 1) - at - 1);
        EXPECT_NE(row.find(checks[n].belongs), std::string::npos) << row << "\nlacks: " << checks[n].belongs;
        EXPECT_NE(row.find(checks[n].fix), std::string::npos) << row << "\nlacks: " << checks[n].fix;
        for (const orvane::CauseWords& cause : orvane::cause_words()) {
            if (cause.check != static_cast<int>(n)) continue;
            EXPECT_NE(row.find(cause.fix), std::string::npos) << row << "\nlacks: " << cause.fix;
        }
    }
    for (const orvane::CauseWords& cause : orvane::cause_words()) {
        if (cause.check != -1) continue;
        EXPECT_NE(guide.find(cause.fix, table), std::string::npos) << "the guide lacks: " << cause.fix;
    }
}

TEST(DocsMessages, ManualNamesTheVersion) {
    const std::string manual = manual_text();
    const std::size_t th = manual.find(".TH ");
    ASSERT_NE(th, std::string::npos) << "man/orvane.1 has no .TH line";
    const std::string title = manual.substr(th, manual.find('\n', th) - th);
    EXPECT_NE(title.find(ORVANE_VERSION_TEXT), std::string::npos)
        << "the .TH line should name version " << ORVANE_VERSION_TEXT << ": " << title;
}

}  // namespace
