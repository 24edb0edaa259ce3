// Every example of the README, the manual and the guide is run, so that none can
// drift from the command: each "$ " command of a transcript (the format is in
// transcripts.h) runs under sh in a scratch directory, with the built orvane
// first on PATH, and its standard output must be the text shown, byte for byte.
//
// Each transcript starts in a fresh directory (unless it continues the one
// before), holding only the files its directive names. A `cat FILE` of a file
// that is not there yet shows the file the example starts from: the test writes
// FILE with the lines shown first. The exit status is compared where the
// example shows it (with `echo $?`), as a reader sees it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "docs/doc_text.h"
#include "docs/transcripts.h"
#include "support/visible.h"

namespace {

namespace fs = std::filesystem;
using orvane::docs::Command;
using orvane::docs::Examples;
using orvane::docs::read_file;
using orvane::docs::Transcript;

const fs::path kSourceDir = ORVANE_SOURCE_DIR;
const fs::path kScratchRoot = ORVANE_DOCS_SCRATCH;

std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using orvane::test::visible;

void run_command(const std::string& document, const fs::path& dir, const Command& c) {
    SCOPED_TRACE(document + ":" + std::to_string(c.line) + ": $ " + c.text);
    static const std::regex cat_of_a_file(R"(cat ([^ ;&|<>$`'"]+))");
    std::smatch match;
    if (std::regex_match(c.text, match, cat_of_a_file) && !fs::exists(dir / match[1].str())) {
        write_file(dir / match[1].str(), c.shown_stdout);
    }
    const fs::path out = dir.parent_path() / "stdout";
    const fs::path err = dir.parent_path() / "stderr";
    const std::string command = "cd " + shell_quote(dir.string()) + " && PATH=" + shell_quote(ORVANE_BINARY_DIR) +
                                ":\"$PATH\" LC_ALL=C timeout 60 sh -c " + shell_quote(c.text) + " </dev/null >" +
                                shell_quote(out.string()) + " 2>" + shell_quote(err.string());
    const int raw = std::system(command.c_str());
    ASSERT_NE(raw, -1) << "could not start: " << command;
    ASSERT_TRUE(WIFEXITED(raw)) << "the shell died by a signal: " << command;
    ASSERT_NE(WEXITSTATUS(raw), 124) << "the example hung: " << command;
    EXPECT_EQ(visible(read_file(out)), visible(c.shown_stdout)) << "standard output";
    if (c.has_stderr) {
        EXPECT_EQ(visible(read_file(err)), visible(c.shown_stderr)) << "standard error";
    }
}

void run_examples(const std::string& document, const Examples& examples) {
    for (const std::string& problem : examples.problems) ADD_FAILURE() << document << ": " << problem;
    for (const orvane::docs::ShownFile& shown : examples.shown_files) {
        EXPECT_EQ(visible(shown.shown), visible(read_file(kSourceDir / shown.source)))
            << document << ":" << shown.line << " should show " << shown.source << " exactly";
    }
    const fs::path root = kScratchRoot / fs::path(document).filename();
    fs::remove_all(root);
    fs::path dir;
    for (const Transcript& t : examples.transcripts) {
        if (!t.continued || dir.empty()) {
            dir = root / ("line" + std::to_string(t.line)) / "work";
            fs::create_directories(dir);
        }
        for (const orvane::docs::Seed& seed : t.seeds) {
            ASSERT_TRUE(fs::is_regular_file(kSourceDir / seed.source))
                << document << ":" << t.line << ": no file " << seed.source << " to start from";
            fs::copy_file(kSourceDir / seed.source, dir / seed.name, fs::copy_options::overwrite_existing);
        }
        for (const Command& c : t.commands) run_command(document, dir, c);
    }
    if (!testing::Test::HasFailure()) fs::remove_all(root);
}

Examples examples_of(const std::string& document) {
    const std::string text = read_file(kSourceDir / document);
    EXPECT_FALSE(text.empty()) << document << " is missing or empty";
    return document.ends_with(".1") ? orvane::docs::manual_examples(text) : orvane::docs::markdown_examples(text);
}

TEST(DocsExamples, Readme) {
    const Examples examples = examples_of("README.md");
    EXPECT_FALSE(examples.transcripts.empty()) << "README.md shows no transcript";
    run_examples("README.md", examples);
}

TEST(DocsExamples, Manual) {
    const Examples examples = examples_of("man/orvane.1");
    EXPECT_FALSE(examples.transcripts.empty()) << "man/orvane.1 shows no transcript";
    run_examples("man/orvane.1", examples);
}

TEST(DocsExamples, Guide) {
    const Examples examples = examples_of("docs/config-text.md");
    EXPECT_FALSE(examples.transcripts.empty()) << "docs/config-text.md shows no transcript";
    run_examples("docs/config-text.md", examples);
}

TEST(DocsExamples, ReviewingChanges) {
    const Examples examples = examples_of("docs/reviewing-changes.md");
    EXPECT_FALSE(examples.transcripts.empty()) << "docs/reviewing-changes.md shows no transcript";
    run_examples("docs/reviewing-changes.md", examples);
}

TEST(DocsExamples, ProgrammerFilesGuide) {
    const Examples examples = examples_of("docs/programmer-files.md");
    EXPECT_FALSE(examples.transcripts.empty()) << "docs/programmer-files.md shows no transcript";
    run_examples("docs/programmer-files.md", examples);
}

// The library's guide shows its example files exactly; they run against an
// installed tree in DocsExamples.LibraryExamplesRun (tests/docs/library_examples.sh).
TEST(DocsExamples, Library) {
    const Examples examples = examples_of("docs/library.md");
    EXPECT_EQ(examples.shown_files.size(), 4u)
        << "docs/library.md shows the C, CMake and Python examples and their text";
    run_examples("docs/library.md", examples);
}

// The Python guide shows its example and what it prints exactly; Python.guide
// (tests/docs/python_example.sh) runs it.
TEST(DocsExamples, PythonGuide) {
    const Examples examples = examples_of("docs/python.md");
    EXPECT_EQ(examples.shown_files.size(), 2u) << "docs/python.md shows station.py and what it prints";
    run_examples("docs/python.md", examples);
}

// The reading of the format itself: what is taken as a command, as its output,
// as a directive, and what is refused.
TEST(DocsExamples, FormatIsReadAsDocumented) {
    const Examples md = orvane::docs::markdown_examples(
        "An introduction.\n"
        "\n"
        "<!-- example: cfg.txt=examples/cfg.txt -->\n"
        "\n"
        "    $ orvane -h\n"
        "\n"
        "    usage\n"
        "    $ echo \"a\\0b\" | od -c\n"
        "\n"
        "<!-- example: stderr -->\n"
        "```\n"
        "explained\n"
        "```\n"
        "<!-- example: continued -->\n"
        "```\n"
        "$ cat x.txt\n"
        "{0x1,[0x2]};\n"
        "24==>0x00('\u2400')\n"
        "```\n"
        "A stray line: $ orvane -if x\n");
    ASSERT_EQ(md.transcripts.size(), 2u);
    const Transcript& first = md.transcripts[0];
    ASSERT_EQ(first.seeds.size(), 1u);
    EXPECT_EQ(first.seeds[0].name, "cfg.txt");
    EXPECT_EQ(first.seeds[0].source, "examples/cfg.txt");
    ASSERT_EQ(first.commands.size(), 2u);
    EXPECT_EQ(first.commands[0].text, "orvane -h");
    EXPECT_EQ(first.commands[0].line, 5);
    EXPECT_EQ(first.commands[0].shown_stdout, "\nusage\n");
    EXPECT_FALSE(first.commands[0].has_stderr);
    EXPECT_TRUE(first.commands[1].has_stderr);
    EXPECT_EQ(first.commands[1].shown_stderr, "explained\n");
    EXPECT_TRUE(md.transcripts[1].continued);
    EXPECT_EQ(md.transcripts[1].commands[0].shown_stdout, std::string("{0x1,[0x2]};\n24==>0x00('\0')\n", 28));
    ASSERT_EQ(md.problems.size(), 1u);
    EXPECT_NE(md.problems[0].find("line 20"), std::string::npos) << md.problems[0];

    const Examples man = orvane::docs::manual_examples(
        ".\\\" example: continued\n"
        ".RS\n"
        ".nf\n"
        "$ orvane \\-if bad.txt; echo $?\n"
        "6==>0x5B(\\(aq[\\(aq)\n"
        ".fi\n"
        ".RE\n"
        ".\\\" example: nonsense\n"
        ".nf\n"
        "plain text\n"
        ".fi\n");
    ASSERT_EQ(man.transcripts.size(), 1u);
    EXPECT_TRUE(man.transcripts[0].continued);
    EXPECT_EQ(man.transcripts[0].commands[0].text, "orvane -if bad.txt; echo $?");
    EXPECT_EQ(man.transcripts[0].commands[0].shown_stdout, "6==>0x5B('[')\n");
    EXPECT_EQ(man.problems.size(), 1u) << "a directive that no block can take";
}

}  // namespace
