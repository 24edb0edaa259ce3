#pragma once
// The examples of the README, the manual and the guide, read as the docs test
// runs them.
//
// A transcript is a code block whose first line begins with "$ ": in Markdown an
// indented (four spaces) or fenced (```) block, in the manual a .nf ... .fi block
// with its roff escapes undone. Each "$ " line is a command for sh; the lines up
// to the next command are what it prints on standard output, byte for byte, with
// LF line ends. In the text shown, ␀ stands for a NUL byte and ␊ for a line feed
// printed inside a line.
//
// Each transcript runs in a fresh scratch directory with the built orvane first
// on PATH. A `cat FILE` of a file that is not there yet shows the file the
// example starts from: FILE is written with the lines shown, then cat runs.
//
// A directive on a line of its own applies to the next code block:
//   Markdown  <!-- example: WORDS -->        manual  .\" example: WORDS
//   FILE=PATH   the transcript starts with a copy of PATH (in the source tree)
//               named FILE; several may be given
//   continued   the transcript runs on in the previous one's directory
//   shows PATH  the block, no transcript, shows the file PATH exactly
//   stderr      the block, no transcript, is what the last command of the
//               transcript before it prints on standard error; a command's
//               standard error is compared only when such a block shows it
// So an example that shows both streams is a transcript, then a directive line
// "<!-- example: stderr -->" and a block of what the last command wrote there.
// A "$ orvane" line anywhere outside a transcript fails the test, so that no
// example goes unrun. How they run is in examples_test.cpp.

#include <string>
#include <vector>

namespace orvane::docs {

struct Command {
    int line = 0;  // in the document, from 1
    std::string text;
    std::string shown_stdout;
    bool has_stderr = false;
    std::string shown_stderr;
};

struct Seed {
    std::string name;
    std::string source;  // relative to the source tree
};

struct Transcript {
    int line = 0;
    bool continued = false;
    std::vector<Seed> seeds;
    std::vector<Command> commands;
};

struct ShownFile {
    int line = 0;
    std::string source;
    std::string shown;
};

struct Examples {
    std::vector<Transcript> transcripts;
    std::vector<ShownFile> shown_files;
    // Lines that break the format: a "$ orvane" outside a transcript, an unknown
    // or misplaced directive. Each names its line.
    std::vector<std::string> problems;
};

Examples markdown_examples(const std::string& markdown);
Examples manual_examples(const std::string& roff);

}  // namespace orvane::docs
