// -explain=sarif end to end: standard output and the exit status of the run
// without it, and one SARIF log on standard error in place of the text lines.
// The schema and the places of every row of the places table are held by
// tests/editors/sarif_test.sh; here the shape of the log itself.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

const std::string kLogStart =
    R"({"$schema":"https://json.schemastore.org/sarif-2.1.0.json","version":"2.1.0","runs":[{"tool":{"driver":{"name":"orvane","version":")";

struct Row {
    const char* name;
    std::vector<Entry> before;
    std::vector<std::string> args;
    std::vector<std::string> pieces;  // each in the log, in this order
};

TEST(Sarif, OneLogInPlaceOfTheTextLines) {
    const std::vector<Row> rows = {
        {"nothing to explain: an empty log",
         {file("cfg.txt", "{0x1,[0x2]};\n")},
         {"-if", "cfg.txt"},
         {R"("rules":[]}},"columnKind":"unicodeCodePoints","results":[]}]})"}},
        {"an argument that is no option: a result without a location",
         {file("cfg.txt", "{0x1,[0x2]};\n")},
         {"-if", "cfg.txt", "-xyz"},
         {R"("rules":[{"id":"unknown-option","shortDescription":{"text":)",
          R"("results":[{"ruleId":"unknown-option","ruleIndex":0,"level":"warning","message":{"text":"'-xyz' is not )"
          R"(an option; it is ignored"}}]}]})"}},
        // The '[' after the two-byte character is byte column 9 and character 8.
        {"a refused text: the note after the error is its related location, the column in characters",
         {file("a b%.txt", "{0x10,\xC3\xA9[0x1]};\n")},
         {"-if", "a b%.txt"},
         {R"("ruleId":"check-3","ruleIndex":0,"level":"error")",
          R"({"uri":"a%20b%25.txt","uriBaseId":"%SRCROOT%"},"region":{"startLine":1,"startColumn":7,"byteOffset":6}})",
          R"("relatedLocations":[{"id":0,"physicalLocation":)",
          R"("region":{"startLine":1,"startColumn":8,"byteOffset":8}})"}},
        // The CR of the first line counts in the byte of the file.
        {"CR LF line ends",
         {file("cfg.txt", "{0x1,[0x2]},\r\n{0x3,[0x4]},\r\n")},
         {"-if", "cfg.txt"},
         {R"("region":{"startLine":2,"startColumn":12,"byteOffset":25})"}},
        {"an image whose header is wrong: the input as a whole",
         {file("bad.bin", bytes({1, 2, 3, 4, 5, 6, 7, 8}))},
         {"-ib", "bad.bin"},
         {R"("ruleId":"header-mismatch")", R"("artifactLocation":{"uri":"bad.bin","uriBaseId":"%SRCROOT%"}}}])"}},
        {"a register written again with its value: a note of its own",
         {file("cfg.txt", "{0x20,[0x1]},\n{0x20,[0x2]},\n{0x10,[0x1]},\n{0x10,[0x1]};\n")},
         {"-if", "cfg.txt"},
         {R"("ruleId":"repeated-register","ruleIndex":0,"level":"warning")",
          R"("ruleId":"repeated-register","ruleIndex":0,"level":"note")"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"-check", "-explain=sarif"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Output sarif = run_once(row.name, args, row.before);
        std::vector<std::string> plain_args = {"-check"};
        plain_args.insert(plain_args.end(), row.args.begin(), row.args.end());
        const Output plain = run_once(std::string(row.name) + " plain", plain_args, row.before);
        EXPECT_EQ(sarif.out, plain.out);
        EXPECT_EQ(sarif.status, plain.status);
        ASSERT_EQ(sarif.err.compare(0, kLogStart.size(), kLogStart), 0) << sarif.err;
        EXPECT_EQ(sarif.err.back(), '\n');
        EXPECT_EQ(sarif.err.find('\n'), sarif.err.size() - 1) << "one line";
        std::size_t at = 0;
        for (const std::string& piece : row.pieces) {
            const std::size_t found = sarif.err.find(piece, at);
            EXPECT_NE(found, std::string::npos) << piece << "\nnot after " << at << " in\n" << sarif.err;
            if (found != std::string::npos) at = found + piece.size();
        }
    }
}

// The word wins over "-explain", wherever either stands; a word close to it is
// warned about as the other words are.
TEST(Sarif, TheWordAmongTheOthers) {
    const std::vector<Entry> cfg = {file("cfg.txt", "{0x1,[0x2]};\n")};
    const Output both = run_once("both", {"-explain", "-if", "cfg.txt", "-explain=sarif"}, cfg);
    EXPECT_EQ(both.err.compare(0, kLogStart.size(), kLogStart), 0) << both.err;
    const Output close = run_once("close", {"-explain", "-if", "cfg.txt", "-explain=sarf"}, cfg);
    EXPECT_NE(close.err.find("'-explain=sarf' is not an option; it is ignored; did you mean '-explain=sarif'?"),
              std::string::npos)
        << close.err;
}

}  // namespace
}  // namespace orvane::e2e
