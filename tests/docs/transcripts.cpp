/*
 * Reads the examples out of a Markdown or roff text in two passes. The first, one function per
 * syntax, cuts the text into a flat list of items in document order, each with its line number
 * from 1. The second, assemble, is shared, so both syntaxes obey the same rules: it carries a
 * directive's words forward to the next code block and files that block as a transcript, as
 * standard error of the transcript before it, or as a shown file. A format error is noted in
 * problems and reading goes on, so one run reports them together.
 */
#include "docs/transcripts.h"

#include <sstream>

#include "docs/doc_text.h"

namespace orvane::docs {
namespace {

// A document as a sequence of directives, code blocks and the lines between.
struct Item {
    // A block's lines come without fence, indent or roff escapes; a loose item holds exactly one
    // line, which assemble relies on when it calls front().
    enum class Kind { directive, block, loose };
    Kind kind = Kind::loose;
    int line = 0;                    // of the first line of the block's content
    std::vector<std::string> lines;  // a directive: its words; loose: the line
};

// A final line feed adds no empty line and its absence loses none: "a\nb\n" and "a\nb" both give a
// and b. Blank lines between are kept, so an index plus 1 is the line number.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool is_blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// The words of a "<!-- example: ... -->" line, or nothing for any other line.
bool markdown_directive(const std::string& line, std::vector<std::string>& words) {
    const std::string open = "<!-- example:";
    const std::string close = "-->";
    if (!starts_with(line, open) || line.size() < open.size() + close.size() ||
        line.compare(line.size() - close.size(), close.size(), close) != 0) {
        return false;
    }
    // A directive with nothing between its marks still counts, with no words, so that assemble can
    // report it as empty.
    words = words_of(line.substr(open.size(), line.size() - open.size() - close.size()));
    return true;
}

// Each branch moves k past all it used. The fence test comes first and takes its whole block, so
// directive or indented lines inside a fence stay content.
std::vector<Item> markdown_items(const std::string& markdown) {
    const std::vector<std::string> lines = split_lines(markdown);
    std::vector<Item> items;
    for (std::size_t k = 0; k < lines.size();) {
        const std::string& line = lines[k];
        std::vector<std::string> words;
        if (starts_with(line, "```")) {
            Item block{Item::Kind::block, static_cast<int>(k) + 2, {}};
            for (++k; k < lines.size() && !starts_with(lines[k], "```"); ++k) block.lines.push_back(lines[k]);
            ++k;
            items.push_back(block);
        } else if (markdown_directive(line, words)) {
            items.push_back({Item::Kind::directive, static_cast<int>(k) + 1, words});
            ++k;
        } else if (starts_with(line, "    ") && (k == 0 || is_blank(lines[k - 1]))) {
            // An indented code block: it cannot interrupt a paragraph, and runs
            // over blank lines to the next line that is not indented.
            Item block{Item::Kind::block, static_cast<int>(k) + 1, {}};
            for (; k < lines.size() && (starts_with(lines[k], "    ") || is_blank(lines[k])); ++k) {
                // The blank test must come first, as substr(4) throws on a line shorter than four
                // characters.
                block.lines.push_back(is_blank(lines[k]) ? "" : lines[k].substr(4));
            }
            while (!block.lines.empty() && block.lines.back().empty()) block.lines.pop_back();
            items.push_back(block);
        } else {
            items.push_back({Item::Kind::loose, static_cast<int>(k) + 1, {line}});
            ++k;
        }
    }
    return items;
}

std::vector<Item> manual_items(const std::string& roff) {
    const std::vector<std::string> lines = split_lines(roff);
    const std::string directive = ".\\\" example:";
    std::vector<Item> items;
    for (std::size_t k = 0; k < lines.size();) {
        const std::string& line = lines[k];
        if (line == ".nf") {
            Item block{Item::Kind::block, static_cast<int>(k) + 2, {}};
            for (++k; k < lines.size() && lines[k] != ".fi"; ++k) block.lines.push_back(unroff(lines[k]));
            ++k;
            items.push_back(block);
        } else if (starts_with(line, directive)) {
            // Directive words are taken raw, without unroff, so a path is written there with plain
            // hyphens.
            items.push_back({Item::Kind::directive, static_cast<int>(k) + 1, words_of(line.substr(directive.size()))});
            ++k;
        } else {
            items.push_back({Item::Kind::loose, static_cast<int>(k) + 1, {unroff(line)}});
            ++k;
        }
    }
    return items;
}

// The text as the command prints it: ␀ is a NUL byte, ␊ a line feed.
std::string printed(const std::string& shown) {
    std::string text;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // Each sign is three bytes in UTF-8, so k skips two here and the loop's ++k the third: the
        // five bytes of "a␊b" become three.
        if (shown.compare(k, 3, "\u2400") == 0) {
            text += '\0';
            k += 2;
        } else if (shown.compare(k, 3, "\u240A") == 0) {
            text += '\n';
            k += 2;
        } else {
            text += shown[k];
        }
    }
    return text;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return printed(text);
}

bool names_orvane_command(const std::string& line) { return line.find("$ orvane") != std::string::npos; }

// pending holds a directive's words until a block takes them. Loose lines leave it alone, so prose
// may stand between a directive and its block.
Examples assemble(const std::vector<Item>& items) {
    Examples examples;
    std::vector<std::string> pending;
    int pending_line = 0;
    auto problem = [&](int line, const std::string& what) {
        examples.problems.push_back("line " + std::to_string(line) + ": " + what);
    };
    for (const Item& item : items) {
        if (item.kind == Item::Kind::directive) {
            // A second directive replaces the first rather than adding to it, so all words for one
            // block must share a line.
            if (!pending.empty()) problem(pending_line, "a directive with no code block after it");
            pending = item.lines;
            pending_line = item.line;
            if (pending.empty()) problem(item.line, "an empty directive");
            continue;
        }
        if (item.kind == Item::Kind::loose) {
            if (names_orvane_command(item.lines.front())) problem(item.line, "a \"$ orvane\" outside a transcript");
            continue;
        }
        const bool transcript = !item.lines.empty() && starts_with(item.lines.front(), "$ ");
        if (transcript) {
            Transcript t;
            t.line = item.line;
            for (std::size_t w = 0; w < pending.size(); ++w) {
                const std::string& word = pending[w];
                // The first '=' splits, so a=b=c seeds a from b=c; a word with either side empty
                // is reported.
                const std::size_t equals = word.find('=');
                if (word == "continued") {
                    t.continued = true;
                } else if (equals != std::string::npos && equals > 0 && equals + 1 < word.size()) {
                    t.seeds.push_back({word.substr(0, equals), word.substr(equals + 1)});
                } else {
                    problem(pending_line, "\"" + word + "\" is no directive for a transcript");
                }
            }
            for (std::size_t k = 0; k < item.lines.size(); ++k) {
                const std::string& line = item.lines[k];
                if (starts_with(line, "$ ")) {
                    t.commands.push_back({item.line + static_cast<int>(k), line.substr(2), "", false, ""});
                } else {
                    // The transcript test above made sure that the block's first line is a
                    // command, so commands is not empty here.
                    t.commands.back().shown_stdout += line + "\n";
                }
            }
            // The signs become bytes only after the lines were sorted, so a ␊ followed by "$ "
            // inside a line starts no command.
            for (Command& c : t.commands) c.shown_stdout = printed(c.shown_stdout);
            examples.transcripts.push_back(t);
        } else {
            for (std::size_t k = 0; k < item.lines.size(); ++k) {
                // Each line is checked, since a command below the first line does not make the
                // block a transcript and would go unrun.
                if (names_orvane_command(item.lines[k])) {
                    problem(item.line + static_cast<int>(k), "a \"$ orvane\" in a block that is no transcript");
                }
            }
            if (pending.size() == 1 && pending[0] == "stderr") {
                if (examples.transcripts.empty()) {
                    problem(pending_line, "a stderr block with no transcript before it");
                } else {
                    Command& last = examples.transcripts.back().commands.back();
                    // An empty block leaves the text empty too, so this flag is what tells it from
                    // no block at all.
                    last.has_stderr = true;
                    last.shown_stderr = joined(item.lines);
                }
            } else if (pending.size() == 2 && pending[0] == "shows") {
                examples.shown_files.push_back({item.line, pending[1], joined(item.lines)});
            } else if (!pending.empty()) {
                problem(pending_line, "a directive that a block with no transcript cannot take");
            }
        }
        // A block uses the directive up even when it could not take it.
        pending.clear();
    }
    if (!pending.empty()) problem(pending_line, "a directive with no code block after it");
    return examples;
}

}  // namespace

Examples markdown_examples(const std::string& markdown) { return assemble(markdown_items(markdown)); }
Examples manual_examples(const std::string& roff) { return assemble(manual_items(roff)); }

}  // namespace orvane::docs
