// The vector kernels against the paths beside them: whole entries of the
// dump's shape in the scan, the dump's lines, and text mode. Each case runs
// every way and must give the same bytes, events and messages; the cases sit
// where the vectors meet their edges (a batch's end, a window's last lane, a
// byte that only just is or is not a digit).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/limits.h"
#include "base/text_mode.h"
#include "config/compile.h"
#include "config/scan.h"
#include "image/dump.h"
#include "support/images.h"
#include "support/scan_recorder.h"
#include "support/stages.h"

namespace orvane {
namespace {

using test::kEnd;
using test::kHeader;
using test::word;

// ---- the scan

struct PathsRun {
    std::string events;
    std::string console;
    bool syntax_ok;
    bool stopped;
    std::string image;
    std::string messages;
    Verdict verdict;
    int whole;  // entries taken in one step
};

// The scan of `text` (characters as text mode delivers them), and the
// compilation of the same text as a file's bytes.
PathsRun run_scan(const std::string& text, ScanPaths paths, int stop_at_value = 0) {
    test::ScanRecorder recorder;
    recorder.stop_at_value = stop_at_value;
    const test::ScanRun scan = test::scan_text(text, recorder, 0, paths);
    test::ScanRecorder marked;
    marked.mark_entries = true;
    marked.stop_at_value = stop_at_value;
    test::scan_text(text, marked, 0, paths);
    int whole = 0;
    for (std::size_t at = marked.events.find("<W>"); at != std::string::npos; at = marked.events.find("<W>", at + 1)) {
        ++whole;
    }
    const test::Translated compiled = test::compile_text(text, test::kDefaultImageSettings, {.paths = paths});
    return {recorder.events, scan.console,     scan.result.syntax_ok, scan.result.stopped,
            compiled.bytes,  compiled.console, compiled.verdict,      whole};
}

void expect_same_on_every_path(const std::string& text, const std::string& name, int stop_at_value = 0) {
    const PathsRun reference = run_scan(text, ScanPaths::reference, stop_at_value);
    for (const ScanPaths paths : {ScanPaths::fast, ScanPaths::sse2, ScanPaths::scalar}) {
        const PathsRun run = run_scan(text, paths, stop_at_value);
        const char* way = paths == ScanPaths::fast ? "fast" : paths == ScanPaths::sse2 ? "SSE2" : "scalar";
        EXPECT_EQ(run.events, reference.events) << name << ", " << way;
        EXPECT_EQ(run.console, reference.console) << name << ", " << way;
        EXPECT_EQ(run.syntax_ok, reference.syntax_ok) << name << ", " << way;
        EXPECT_EQ(run.stopped, reference.stopped) << name << ", " << way;
        EXPECT_EQ(run.image, reference.image) << name << ", " << way;
        EXPECT_EQ(run.messages, reference.messages) << name << ", " << way;
        EXPECT_EQ(run.verdict, reference.verdict) << name << ", " << way;
    }
}

std::string dump_line(std::uint32_t field0, std::uint32_t field1, const char* form = "{0x%08X,[0x%08X]},\n") {
    char line[40];
    std::snprintf(line, sizeof line, form, field0, field1);
    return line;
}

std::string dump_lines(int count, const char* last = "{0xFFFFFFFF,[0xFFFFFFFF]};\n") {
    std::string text;
    for (int k = 0; k < count; ++k) text += dump_line(0x01010101u * static_cast<std::uint32_t>(k), 0xFEDCBA98u - k);
    return text + last;
}

TEST(VectorPaths, RunsOfDumpLinesAroundTheBatch) {
    struct Case {
        int lines;
        const char* last;
    };
    // 64 lines make a batch.
    for (const Case c : {Case{1, ";"},
                         {2, ""},
                         {63, "{1,[2]};"},
                         {64, "{0xFFFFFFFF,[0xFFFFFFFF]};\n"},
                         {65, "{0xFFFFFFFF,[0xFFFFFFFF]};"},
                         {128, "{0x1,[0x2]}, {3,[4]};"},
                         {129, "{0xFFFFFFFF,[0xFFFFFFFF]};\n   \n"},
                         {200, "{0x00000001,[0x00000002]},"}}) {
        const std::string text = dump_lines(c.lines, c.last);
        expect_same_on_every_path(text, std::to_string(c.lines) + " lines, then \"" + c.last + "\"");
        // Each line that the next one follows is taken in one step.
        EXPECT_GE(run_scan(text, ScanPaths::fast).whole, c.lines - 1) << c.lines << " lines";
    }
    // Upper- and lower-case digits, and "0X".
    expect_same_on_every_path(dump_lines(3, "") + dump_line(0xABCDEF, 0xFEDCBA, "{0X%08x,[0x%08x]},\n") +
                                  dump_line(1, 2, "{0x%08X,[0X%08X]},\n") + dump_lines(70),
                              "mixed case");
}

// Every byte of a dump line, swapped for bytes on both sides of what the line
// may hold there, in the first line, at a batch's end and past it.
TEST(VectorPaths, EveryByteOfADumpLineSwapped) {
    const std::string bytes =
        std::string("gG/:@`xX{}[],; \n\t\r") + '\0' + "\x10\x19\x1A\x40\x47\x60\x67\xB0\xC1\xE1\xFF";
    const std::string text = dump_lines(130);
    const int line = static_cast<int>(dump_line(0, 0).size());
    for (const int at_line : {0, 63, 64, 65, 129}) {
        for (int column = 0; column < line + 1; ++column) {
            for (const char byte : bytes) {
                std::string changed = text;
                const auto at = static_cast<std::size_t>(at_line * line + column);
                if (changed[at] == byte) continue;
                changed[at] = byte;
                expect_same_on_every_path(changed, "line " + std::to_string(at_line) + ", column " +
                                                       std::to_string(column) + ", byte " +
                                                       std::to_string(static_cast<unsigned char>(byte)));
            }
        }
    }
}

TEST(VectorPaths, StoppingInsideABatch) {
    const std::string text = dump_lines(150);
    // A value end asks to stop: the first value of all, the last of a batch, one in the next batch.
    for (const int value : {1, 2, 127, 128, 129, 130, 300}) {
        expect_same_on_every_path(text, "stop at value " + std::to_string(value), value);
    }
}

TEST(VectorPaths, DumpLinesAtTheEndOfTheText) {
    // The vector check reads 28 bytes from the "{": lines nearer the end go byte by byte.
    for (const std::string& last :
         {std::string("{0x00000001,[0x00000002]};"), std::string("{0x00000001,[0x00000002]};\n"),
          std::string("{0x00000001,[0x00000002]},\n"), std::string("{0x00000001,[0x00000002]}")}) {
        expect_same_on_every_path(dump_lines(5, "") + last, "the text ends with \"" + last + "\"");
    }
    std::string padded = dump_lines(10, "{0x00000001,[0x00000002]};");
    padded += std::string(kLoadLimit - padded.size(), ' ');
    expect_same_on_every_path(padded, "blanks up to 20480 characters");
    padded.back() = 'x';
    expect_same_on_every_path(padded, "a letter as the 20480th character");
}

// ---- the dump

std::string dump_by(const std::string& image, std::uint32_t offset, DumpPaths paths) {
    // Exactly the image's bytes, so that a read past them is caught.
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    const ImageView view{bytes.data(), bytes.size()};
    std::vector<std::uint8_t> text(dump_capacity(view, offset));
    text.resize(dump_into(view, offset, text.data(), paths));
    return {text.begin(), text.end()};
}

TEST(VectorPaths, DumpLinesBothWays) {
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
    // 0xFFFFFFFF in either field of the first or the second entry of a pair.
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
            const std::string scalar = dump_by(c.image, offset, DumpPaths::scalar);
            EXPECT_EQ(dump_by(c.image, offset, DumpPaths::fast), scalar) << c.name << ", shift count " << offset;
            EXPECT_EQ(dump_by(c.image, offset, DumpPaths::sse2), scalar) << c.name << ", SSE2, shift count " << offset;
        }
    }
}

// ---- the text pass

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

TEST(VectorPaths, TextModeEveryWay) {
    const std::string line = "{0x00000010,[0x12345678]},\r\n";
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases = {{"empty", ""},
                               {"dump lines", line + line + line + line + line},
                               {"no CR at all", std::string(300, 'a')},
                               {"every byte a CR", std::string(130, '\r')},
                               {"CR LF only",
                                [] {
                                    std::string s;
                                    for (int k = 0; k < 90; ++k) s += "\r\n";
                                    return s;
                                }()},
                               {"CR CR LF", std::string(100, 'a') + "\r\r\n" + std::string(100, 'b')},
                               {"short lines", std::string(40, 'x') + "\r\nab\r\nc\r\n\r\n" + std::string(80, 'y')},
                               {"a long line", std::string(70, 'x') + "\r\n" + std::string(200, 'y') + "\r\nz"}};
    // A CR LF, a lone CR, a last CR and a 0x1A at and around a window's edges.
    for (const std::size_t at : {0u, 1u, 15u, 16u, 31u, 62u, 63u, 64u, 65u, 127u, 128u, 190u}) {
        const std::string before(at, 'a');
        const std::string after(200, 'b');
        cases.push_back({"CR LF at " + std::to_string(at), before + "\r\n" + after});
        cases.push_back({"a lone CR at " + std::to_string(at), before + "\rc" + after});
        cases.push_back({"a last CR at " + std::to_string(at), line + before + "\r"});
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
        EXPECT_EQ(std::string(chars.begin(), chars.end()), expected) << c.name << ", on vectors";
        std::vector<std::uint8_t> sse2(bytes.size());
        sse2.resize(text_mode_sse2(bytes.data(), bytes.size(), sse2.data()));
        EXPECT_EQ(std::string(sse2.begin(), sse2.end()), expected) << c.name << ", SSE2";
        std::vector<std::uint8_t> scalar(bytes.size());
        scalar.resize(text_mode_scalar(bytes.data(), bytes.size(), scalar.data()));
        EXPECT_EQ(std::string(scalar.begin(), scalar.end()), expected) << c.name << ", scalar";
        std::vector<std::uint8_t> in_place = bytes;
        in_place.resize(text_mode(in_place.data(), in_place.size(), in_place.data()));
        EXPECT_EQ(std::string(in_place.begin(), in_place.end()), expected) << c.name << ", in place";
    }
}

}  // namespace
}  // namespace orvane
