// The cause table walked row by row: every row of cause_words() is reached by
// some text, its fix given for the failure of its check. The texts are single
// edits (a character put in, replaced or taken out) of a few sound and nearly
// sound texts, so a row that no text can reach any more, or a classification
// that no longer picks a row, shows as the row that is never reached.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "config/explain.h"
#include "support/stages.h"

namespace orvane {
namespace {

// The texts the edits start from: sound ones in several layouts, and a few
// that are not quite (blanks alone, a byte order mark, UTF-16).
std::vector<std::string> bases() {
    const std::string utf16("\xFF\xFE{\0001\0,\0[\0002\0]\0}\0;\0", 18);
    return {"{0x1,[0x2]},\n{0x3,[0x4]};\n",
            "{1,[2]},\n{3,[4]};\n",
            "{1,[2]},{3,[4]};",
            "{10,[20]};",
            "{0x1 ,[0x2 ]};",
            "{10 ,[20 ]};",
            "{ 1 , [ 2 ] } ;",
            "{1,[2]}",
            "{1};\n",
            " \n# a comment\n",
            "\xEF\xBB\xBF{1,[2]};",
            utf16};
}

// What may be put in or replace a character.
const std::vector<std::string>& pieces() {
    static const std::vector<std::string> all = {"\t",
                                                 "\r",
                                                 std::string(1, '\0'),
                                                 ",",
                                                 ";",
                                                 "{",
                                                 "}",
                                                 "[",
                                                 "]",
                                                 "x",
                                                 "X",
                                                 "a",
                                                 "F",
                                                 "1",
                                                 "0",
                                                 " ",
                                                 "\n",
                                                 "#",
                                                 "g",
                                                 "h",
                                                 "O",
                                                 "-",
                                                 "0b",
                                                 "// c",
                                                 "/* c */",
                                                 "/*",
                                                 "\xEF\xBB\xBF",
                                                 "\xEF\xBC\xBB" /* a full-width [ */,
                                                 "\xC3\xA9" /* e acute */};
    return all;
}

std::vector<std::string> edits_of(const std::string& text) {
    std::vector<std::string> edits = {text};
    for (std::size_t at = 0; at <= text.size(); ++at) {
        // Up to three characters taken out.
        for (std::size_t count = 1; count <= 3 && at + count <= text.size(); ++count) {
            edits.push_back(text.substr(0, at) + text.substr(at + count));
        }
        for (const std::string& piece : pieces()) {
            edits.push_back(text.substr(0, at) + piece + text.substr(at));
            if (at < text.size()) edits.push_back(text.substr(0, at) + piece + text.substr(at + 1));
        }
    }
    return edits;
}

// What a byte is, for the findings that share a fix at one check.
Found kind_of_byte(unsigned byte) {
    if (byte == ',') return Found::comma;
    if (byte == ';') return Found::semicolon;
    if (byte >= '0' && byte <= '9') return Found::digit;
    if (byte == 'x' || byte == 'X') return Found::letter_x;
    if ((byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F')) return Found::hex_letter;
    return Found::other;
}

// The byte at tmp that the trace of `check` prints ("%d==>0x%02X(...)"), or -1.
int traced_byte(const Messages& messages, int check) {
    for (const Message& m : messages) {
        if (m.subject != Subject::console || m.trace != check) continue;
        const std::size_t at = m.text.find("==>0x");
        unsigned byte = 0;
        if (at != std::string::npos && std::sscanf(m.text.c_str() + at + 5, "%2X", &byte) == 1) {
            return static_cast<int>(byte);
        }
    }
    return -1;
}

TEST(CauseTable, EveryRowIsReachedByTheFailureOfItsCheck) {
    const std::span<const CauseWords> causes = cause_words();
    // Rows whose check and fix another row shares: told apart by the byte found.
    const auto shared = [&](const CauseWords& row) {
        int same = 0;
        for (const CauseWords& other : causes) same += other.check == row.check && std::string(other.fix) == row.fix;
        return same > 1;
    };
    std::set<std::size_t> reached;
    for (const std::string& base : bases()) {
        for (const std::string& text : edits_of(base)) {
            const test::Translated run = test::compile_text(text, test::kDefaultImageSettings, {.explain = true});
            for (const Message& m : run.messages) {
                if (m.subject == Subject::console || m.trace < 0) continue;
                for (std::size_t k = 0; k < causes.size(); ++k) {
                    const CauseWords& row = causes[k];
                    if ((row.check != -1 && row.check != m.trace) || m.text.find(row.fix) == std::string::npos)
                        continue;
                    if (shared(row) &&
                        kind_of_byte(static_cast<unsigned>(traced_byte(run.messages, m.trace))) != row.found) {
                        continue;
                    }
                    reached.insert(k);
                }
            }
        }
    }
    for (std::size_t k = 0; k < causes.size(); ++k) {
        EXPECT_TRUE(reached.count(k) != 0)
            << "row " << k << " (check " << causes[k].check << "): \"" << causes[k].fix << "\" is reached by no text";
    }
}

}  // namespace
}  // namespace orvane
