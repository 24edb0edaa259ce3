// Every row of the kernel table the processor runs against the reference row,
// in one harness: the compilation (text mode with the bulk path's lines, then
// the scan), text mode alone, and the dump's lines. Each case must give the
// same bytes and messages on every row; the cases sit where the kernels meet
// their edges (a pair's end, the last bytes of the text, a byte that only just
// is or is not what the line holds there).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kernels.h"
#include "base/limits.h"
#include "base/text_mode.h"
#include "config/bulk_lines.h"
#include "config/comments.h"
#include "image/dump.h"
#include "support/images.h"
#include "support/stages.h"

namespace orvane {
namespace {

using test::kEnd;
using test::kHeader;
using test::word;

// ---- the compilation

// `file` compiled on every row gives what the reference gives, explained or not.
void expect_every_row_compiles_alike(const std::string& file, const std::string& name) {
    const test::Translated reference =
        test::compile_text(file, test::kDefaultImageSettings, {.kernels = &test::reference_kernels()});
    const test::Translated explained =
        test::compile_text(file, test::kDefaultImageSettings, {.kernels = &test::reference_kernels(), .explain = true});
    const std::string reference_errors = test::explanation_text(explained.messages, "t.txt", file);
    for (const Kernels& row : kernels_here()) {
        const test::Translated got = test::compile_text(file, test::kDefaultImageSettings, {.kernels = &row});
        EXPECT_EQ(got.bytes, reference.bytes) << name << ", " << row.name;
        EXPECT_EQ(got.console, reference.console) << name << ", " << row.name;
        EXPECT_EQ(got.verdict, reference.verdict) << name << ", " << row.name;
        const test::Translated told =
            test::compile_text(file, test::kDefaultImageSettings, {.kernels = &row, .explain = true});
        EXPECT_EQ(told.console, explained.console) << name << ", " << row.name << ", explained";
        EXPECT_EQ(test::explanation_text(told.messages, "t.txt", file), reference_errors)
            << name << ", " << row.name << ", explained";
    }
}

std::string dump_line(std::uint32_t field0, std::uint32_t field1, const char* form = "{0x%08X,[0x%08X]},\r\n") {
    char line[40];
    std::snprintf(line, sizeof line, form, field0, field1);
    return line;
}

std::string dump_lines(int count, const char* last = "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n",
                       const char* form = "{0x%08X,[0x%08X]},\r\n") {
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += dump_line(0x01010101u * static_cast<std::uint32_t>(k), 0xFEDCBA98u - k, form);
    }
    return text + last;
}

// How many lines the bulk path of `row` reads from `file` for the scan to take
// at its first "{", with the words they give.
// `past` lies in memory right after the file, where nothing may be read.
std::size_t lines_taken(const std::string& file, const Kernels& row, std::string& words, const std::string& past = "") {
    const std::string memory = file + past;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(memory.data());
    std::vector<std::uint8_t> chars(file.size() + 1);
    LineRuns runs;
    read_text(bytes, file.size(), chars.data(), row, runs);
    std::vector<std::uint8_t> image(8 * file.size() + 8);
    WordSink sink{image.data()};
    const std::int32_t taken = runs.take(0, static_cast<std::int32_t>(file.size()), sink);
    words.assign(image.data(), sink.next);
    return static_cast<std::size_t>(taken) / kDumpLineChars;
}

TEST(KernelRows, RunsOfDumpLines) {
    struct Case {
        int lines;
        const char* last;
    };
    for (const char* form : {"{0x%08X,[0x%08X]},\r\n", "{0x%08X,[0x%08X]},\n"}) {
        for (const Case c : {Case{1, ";"},
                             {2, ""},
                             {3, "{1,[2]};"},
                             {64, "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n"},
                             {65, "{0xFFFFFFFF,[0xFFFFFFFF]};"},
                             {128, "{0x1,[0x2]}, {3,[4]};"},
                             {200, "{0x00000001,[0x00000002]},"},
                             {731, "{0x000002DA,[0x00000000]};"}}) {
            const std::string text = dump_lines(c.lines, c.last, form);
            expect_every_row_compiles_alike(text, std::to_string(c.lines) + " lines, then \"" + c.last + "\"");
        }
    }
    // Upper- and lower-case digits, and "0X".
    expect_every_row_compiles_alike(dump_lines(3, "") + dump_line(0xABCDEF, 0xFEDCBA, "{0X%08x,[0x%08x]},\r\n") +
                                        dump_line(1, 2, "{0x%08X,[0X%08X]},\r\n") + dump_lines(70),
                                    "mixed case");
}

// The bulk path takes what it should: each line that the next one follows, and
// none on the reference row.
TEST(KernelRows, TheBulkPathTakesEveryLineTheNextFollows) {
    for (const char* form : {"{0x%08X,[0x%08X]},\r\n", "{0x%08X,[0x%08X]},\n"}) {
        for (const int lines : {1, 2, 3, 100}) {
            const std::string text = dump_lines(lines, "{0x1,[0x2]};", form);
            std::string expected;
            for (int k = 0; k < lines; ++k) {
                expected += word(0x01010101u * static_cast<std::uint32_t>(k)) + word(0xFEDCBA98u - k);
            }
            for (const Kernels& row : kernels_here()) {
                std::string words;
                const bool reference = &row == &test::reference_kernels();
                EXPECT_EQ(lines_taken(text, row, words), reference ? 0u : static_cast<std::size_t>(lines))
                    << lines << " lines, " << row.name;
                EXPECT_EQ(words, reference ? "" : expected) << lines << " lines, " << row.name;
                // The text ends right after a line, and a "{" follows in memory: that line is the
                // last, which no "{" of the text follows.
                const std::string cut = dump_lines(lines, "", form) + dump_line(1, 2, form);
                EXPECT_EQ(lines_taken(cut, row, words, "{"), reference ? 0u : static_cast<std::size_t>(lines))
                    << lines << " lines and one at the end, " << row.name;
            }
        }
    }
}

// Every byte of a dump line, swapped for bytes on both sides of what the line
// may hold there, in the first line, in a pair's second line, and in the last.
TEST(KernelRows, EveryByteOfADumpLineSwapped) {
    const std::string bytes =
        std::string("gG/:@`xX{}[],;# \n\t\r") + '\0' + "\x10\x19\x1A\x40\x47\x60\x67\xB0\xC1\xE1\xFF";
    for (const char* form : {"{0x%08X,[0x%08X]},\r\n", "{0x%08X,[0x%08X]},\n"}) {
        const std::string text = dump_lines(6, "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n", form);
        const int line = static_cast<int>(dump_line(0, 0, form).size());
        for (const int at_line : {0, 1, 4, 5}) {
            for (int column = 0; column < line + 1; ++column) {
                for (const char byte : bytes) {
                    std::string changed = text;
                    const auto at = static_cast<std::size_t>(at_line * line + column);
                    if (changed[at] == byte) continue;
                    changed[at] = byte;
                    expect_every_row_compiles_alike(changed, "line " + std::to_string(at_line) + ", column " +
                                                                 std::to_string(column) + ", byte " +
                                                                 std::to_string(static_cast<unsigned char>(byte)));
                }
            }
        }
    }
}

TEST(KernelRows, DumpLinesAtTheEndOfTheText) {
    // A line's loads reach the "{" after it: lines nearer the end go through the checks.
    for (const std::string& last :
         {std::string("{0x00000001,[0x00000002]};"), std::string("{0x00000001,[0x00000002]};\r\n"),
          std::string("{0x00000001,[0x00000002]},\r\n"), std::string("{0x00000001,[0x00000002]},\r\n{"),
          std::string("{0x00000001,[0x00000002]},\n{"), std::string("{0x00000001,[0x00000002]},\r"),
          std::string("{0x00000001,[0x00000002]}")}) {
        for (int lines : {0, 1, 2, 5}) {
            expect_every_row_compiles_alike(dump_lines(lines, "") + last,
                                            std::to_string(lines) + " lines, then \"" + last + "\"");
        }
    }
    std::string padded = dump_lines(10, "{0x00000001,[0x00000002]};");
    padded += std::string(kLoadLimit - padded.size(), ' ');
    expect_every_row_compiles_alike(padded, "blanks up to 20480 bytes");
    padded.back() = 'x';
    expect_every_row_compiles_alike(padded, "a letter as the 20480th byte");
}

// Whole entries of other shapes beside the dump's, comments, and the ends of
// the text and of its size: the bulk path takes none of them on its own, and
// the dump's lines among them only where the scan arrives in the state it needs.
TEST(KernelRows, TheShapesBesideTheDumpsLines) {
    const std::string line = "{0x00000010,[0x12345678]}";
    const std::string filler(kLoadLimit - line.size() - 1, ' ');
    const std::string cases[] = {
        line + ";\n",
        "{0X0000001f,[0xABCDEFab]},\n{0x1,[0x2]};",
        "{1,[2]},\n{0x1F,[0]},\n{0x,[12345]};",
        "{1,[2]},{3,[4]};",
        "{1,[2]}, \n\n  {3,[4]};  \n ",
        "{1,[2]}, # the first\n{3,[4]};# the last",
        "# " + line + ",\n" + line + ",\n" + line + ";",
        line + ",\n# " + line + ",\n" + line + ";",
        " " + line + ",\n" + line + ";",
        "x" + line + ",\n" + line + ",\n" + line + ";",
        "}" + line + ",\n" + line + ",\n" + line + ";",
        line + ",\n" + line + " ,\n" + line + ";",
        line + ",\n" + line + ",\t" + line + ";",
        line + ",\n" + line + ",\n\n" + line + ";",
        "{0x1,{0x00000002,[0x00000003]},\n{0x4,[0x5]}};",
        "{0x1,[0x2]}\n" + line + ",\n" + line + ";",
        "{1,2,[3]},\n" + line + ",\n" + line + ";",
        line + ",\n" + line + ",\n" + "{0x000000010,[0x1234567]};",
        filler + line + ";",
        line + ",\n" + line + ",\x1A\n" + line + ";",
        line + ",\n" + line + ",\n\x1A" + line + ";",
        line + "," + '\0' + "\n" + line + ",\n" + line + ";",
    };
    for (const std::string& text : cases) expect_every_row_compiles_alike(text, "\"" + text.substr(0, 60) + "\"");
}

// ---- text mode

// Text mode a byte at a time, as the reading rules say it.
std::string by_the_rules(const std::string& bytes) {
    std::string chars;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] == '\x1A') break;
        if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') continue;
        chars += bytes[k];
    }
    return chars;
}

TEST(KernelRows, TextModeOnEveryRow) {
    const std::string line = "{0x00000010,[0x12345678]},\r\n";
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases = {{"empty", ""},
                               {"dump lines", line + line + line + line + line + "{"},
                               {"dump lines in LF", "{0x00000010,[0x12345678]},\n{0x00000010,[0x12345678]},\n{"},
                               {"no CR at all", std::string(300, 'a')},
                               {"every byte a CR", std::string(130, '\r')},
                               {"CR CR LF", std::string(100, 'a') + "\r\r\n" + std::string(100, 'b')},
                               {"short lines", std::string(40, 'x') + "\r\nab\r\nc\r\n\r\n" + std::string(80, 'y')},
                               {"a '{' before a CR LF", "{\r\n{\r\n{" + line + "{\r"}};
    // A CR LF, a lone CR, a last CR and a 0x1A at and around 64-byte edges,
    // and the same after dump lines.
    for (const std::size_t at : {0u, 1u, 15u, 16u, 31u, 62u, 63u, 64u, 65u, 127u, 128u, 190u}) {
        const std::string before(at, 'a');
        const std::string after(200, 'b');
        cases.push_back({"CR LF at " + std::to_string(at), before + "\r\n" + after});
        cases.push_back({"a lone CR at " + std::to_string(at), before + "\rc" + after});
        cases.push_back({"a last CR at " + std::to_string(at), before + "\r"});
        cases.push_back({"a last CR after lines at " + std::to_string(at), line + line + "{" + before + "\r"});
        cases.push_back({"0x1A at " + std::to_string(at), line + before + "\x1A" + line});
        cases.push_back({"CR then 0x1A at " + std::to_string(at), line + before + "\r\x1A\n" + after});
        cases.push_back({"CR LF then 0x1A at " + std::to_string(at), before + "\r\n\x1A" + after});
    }
    for (const Case& c : cases) {
        const std::string expected = by_the_rules(c.bytes);
        // Exactly the bytes, so that a read or write past them is caught.
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        std::vector<std::uint8_t> chars(bytes.size());
        chars.resize(text_mode(bytes.data(), bytes.size(), chars.data()));
        EXPECT_EQ(std::string(chars.begin(), chars.end()), expected) << c.name << ", text mode";
        for (const Kernels& row : kernels_here()) {
            std::vector<std::uint8_t> read(bytes.size());
            LineRuns runs;
            read.resize(read_text(bytes.data(), bytes.size(), read.data(), row, runs));
            EXPECT_EQ(std::string(read.begin(), read.end()), expected) << c.name << ", " << row.name;
        }
        std::vector<std::uint8_t> in_place = bytes;
        in_place.resize(text_mode(in_place.data(), in_place.size(), in_place.data()));
        EXPECT_EQ(std::string(in_place.begin(), in_place.end()), expected) << c.name << ", in place";
    }
}

// A CR as the last byte of a text whose length is a multiple of 64 (a vector
// window's width), with an LF right after it in memory but outside the text: it
// is a CR of its own, and nothing past the text may be read as its LF.
TEST(KernelRows, ACrAsTheLastByteOfAWindow) {
    const std::string line = "{0x00000010,[0x12345678]},\r\n";
    for (const std::size_t size : {64u, 128u, 192u, 256u, 4096u, 20480u}) {
        for (const bool lines : {false, true}) {
            std::string text = lines ? line + line + "{" : "";
            text += std::string(size - 1 - text.size(), 'a') + "\r";
            const std::string memory = text + "\n";  // the LF past the text
            const std::string expected = by_the_rules(text);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(memory.data());
            std::vector<std::uint8_t> chars(size);
            chars.resize(text_mode(bytes, size, chars.data()));
            EXPECT_EQ(std::string(chars.begin(), chars.end()), expected) << size << ", text mode";
            for (const Kernels& row : kernels_here()) {
                std::vector<std::uint8_t> read(size);
                LineRuns runs;
                read.resize(read_text(bytes, size, read.data(), row, runs));
                EXPECT_EQ(std::string(read.begin(), read.end()), expected) << size << ", " << row.name;
            }
        }
    }
}

// ---- the dump

std::string dump_by(const std::string& image, std::uint32_t offset, const Kernels& row) {
    // Exactly the image's bytes, so that a read past them is caught.
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    const ImageView view{bytes.data(), bytes.size()};
    std::vector<std::uint8_t> text(dump_capacity(view, offset));
    text.resize(dump_into(view, offset, text.data(), row.dump_lines));
    return {text.begin(), text.end()};
}

TEST(KernelRows, DumpLinesOnEveryRow) {
    // Every word's digits differ, and each digit value stands at each place somewhere.
    std::string entries;
    for (std::uint32_t k = 0; k < 40; ++k) entries += word(0x01234567u * k + 0x89ABCDEFu) + word(~(0x76543210u * k));
    struct Case {
        std::string name;
        std::string image;
    };
    std::vector<Case> cases = {{"entries and the end marker", kHeader + entries + kEnd},
                               {"no end marker", kHeader + entries},
                               {"only the header", kHeader},
                               {"nothing", ""}};
    for (int tail = 1; tail < 8; ++tail) {
        cases.push_back(
            {std::to_string(tail) + " bytes after the entries", kHeader + entries + std::string(tail, 'z')});
    }
    // 0xFFFFFFFF in either field of each entry of the first four-entry step.
    for (int entry = 0; entry < 6; ++entry) {
        for (int field = 0; field < 2; ++field) {
            std::string image = kHeader + entries;
            image.replace(static_cast<std::size_t>(4 + 8 * entry + 4 * field), 4, kEnd);
            cases.push_back(
                {"0xFFFFFFFF in field " + std::to_string(field) + " of entry " + std::to_string(entry), image});
        }
    }
    std::string full = kHeader;
    for (std::uint32_t k = 0; k < 2559; ++k) full += word(k * 0x9E3779B9u) + word(k);
    cases.push_back({"a full image", full + kEnd});
    for (const Case& c : cases) {
        for (std::uint32_t offset = 0; offset < 10; ++offset) {
            const std::string reference = dump_by(c.image, offset, test::reference_kernels());
            for (const Kernels& row : kernels_here()) {
                EXPECT_EQ(dump_by(c.image, offset, row), reference)
                    << c.name << ", shift count " << offset << ", " << row.name;
            }
        }
    }
}

}  // namespace
}  // namespace orvane
