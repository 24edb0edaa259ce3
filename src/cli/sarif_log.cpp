/*
 * Builds a SARIF log as text, without a JSON library. Messages go one by one, in order, through a
 * writer that turns each into a result or attaches it to the result before, and that collects the
 * rules on the way. The log is put together only at the end, because the rules stand before the
 * results in it. File names become URIs, and byte columns become character columns counted in the
 * source, which must therefore be the text that the places refer to.
 */
#include "cli/sarif_log.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "version.h"

namespace orvane {
namespace {

// JSON text is UTF-8: a byte that is no part of a UTF-8 character becomes U+FFFD.
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int64_t>(text.size());
    for (std::int64_t k = 0; k < size;) {
        const Character c = character_at(bytes + k, size - k);
        const std::uint8_t byte = bytes[k];
        // Tested before the byte values, so that only bytes of valid characters are copied into
        // the log.
        if (!c.utf8) {
            out += "\\ufffd";
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out.append(text.data() + k, c.length);
        }
        k += c.length;
    }
    out += '"';
}

// The characters before the byte column `column` (from 1) of line `line`, plus one.
std::uint32_t character_column(std::span<const std::uint8_t> source, std::uint32_t line, std::uint32_t column) {
    const auto length = static_cast<std::int64_t>(source.size());
    std::int64_t at = 0;
    // Ends just after the line feed that precedes the line, or at the end of the source if it has
    // fewer lines.
    for (std::uint32_t l = 1; l < line && at < length; ++at) {
        if (source[at] == '\n') ++l;
    }
    // For a line that starts with a two-byte character, byte column 3 puts `end` two bytes on; one
    // step covers them and the result is 2. Past the end of the source each byte counts as one
    // character.
    const std::int64_t end = at + column - 1;
    std::uint32_t characters = 1;
    while (at < end) {
        at += at < length ? character_at(source.data() + at, length - at).length : 1;
        ++characters;
    }
    return characters;
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percent_encoded(std::string_view path) {
    std::string out;
    for (const char ch : path) {
        // Unsigned, so that a byte from 0x80 up prints as two hex digits: 0xC3 gives %C3.
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c) || c == '/') {
            out += ch;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

bool is_absolute(std::string_view name) {
#if defined(_WIN32)
    // Relies on file_uri having turned '\\' into '/' before. A name like "C:a.txt", without the
    // slash, counts as relative.
    if (name.size() >= 3 && name[1] == ':' && name[2] == '/') return true;
#endif
    return !name.empty() && name[0] == '/';
}

const char* level_of(Severity severity) {
    switch (severity) {
        case Severity::error: return "error";
        case Severity::warning: return "warning";
        case Severity::note: return "note";
    }
    return "error";
}

// One rule for each check and cause: "check-13/tab", "check-13", "third-value".
struct Rule {
    std::string id;
    const char* description;
};

// Picks the rule's id: a check number, with the cause's id after a slash if there is one; else the
// cause's id alone; else "explanation".
Rule rule_of(const Message& message) {
    const char* description = message.cause.description;
    if (message.trace >= 0) {
        std::string id = "check-" + std::to_string(message.trace);
        if (message.cause.id != nullptr) id += std::string("/") + message.cause.id;
        return {id, description};
    }
    if (message.cause.id != nullptr) return {message.cause.id, description};
    return {"explanation", description};
}

// Collects results and rules through add(), then log() joins them. results_ and related_ grow
// together, so one index serves both. The source and the `cwd` string are referred to, not copied,
// and must outlive the writer.
class LogWriter {
public:
    LogWriter(std::span<const std::uint8_t> source, const std::string& cwd) : source_(source), cwd_(cwd) {}

    void add(const Message& message) {
        const Rule rule = rule_of(message);
        // attach_ is set only once a result exists, so related_.back() is there when this holds.
        // Attached notes leave attach_ as it is, and further notes join the same result.
        const bool carries_on = message.severity == Severity::note && attach_ && !message.cause.stands_alone;
        if (carries_on) {
            std::string& related = related_.back();
            if (!related.empty()) related += ',';
            related += R"({"id":)" + std::to_string(related_count_++) + R"(,"physicalLocation":)";
            append_physical_location(related, message);
            related += R"(,"message":{"text":)";
            append_json_string(related, message.text);
            related += "}}";
            return;
        }
        std::string result = R"({"ruleId":)";
        append_json_string(result, rule.id);
        result += R"(,"ruleIndex":)" + std::to_string(rule_index(rule));
        result += R"(,"level":")";
        result += level_of(message.severity);
        result += R"(","message":{"text":)";
        append_json_string(result, message.text);
        // Closes the message only. The result stays open, because later notes may still add
        // related locations; log() closes it.
        result += '}';
        if (message.subject != Subject::command_line && message.subject != Subject::console) {
            result += R"(,"locations":[)";
            append_location(result, message);
            result += ']';
        }
        results_.push_back(std::move(result));
        related_.emplace_back();
        // Ids of related locations start from 0 again in each result.
        related_count_ = 0;
        // A note that follows an error or warning (or its notes) belongs to it.
        attach_ = message.severity != Severity::note;
    }

    std::string log() const {
        std::string out = R"({"$schema":"https://json.schemastore.org/sarif-2.1.0.json","version":"2.1.0","runs":[{)"
                          R"("tool":{"driver":{"name":"orvane","version":)";
        append_json_string(out, kVersionText);
        out += R"(,"rules":[)";
        for (std::size_t k = 0; k < rules_.size(); ++k) {
            if (k != 0) out += ',';
            out += R"({"id":)";
            append_json_string(out, rules_[k].id);
            if (rules_[k].description != nullptr) {
                out += R"(,"shortDescription":{"text":)";
                append_json_string(out, rules_[k].description);
                out += '}';
            }
            out += '}';
        }
        out += R"(]}},"columnKind":"unicodeCodePoints","results":[)";
        for (std::size_t k = 0; k < results_.size(); ++k) {
            if (k != 0) out += ',';
            out += results_[k];
            if (!related_[k].empty()) out += R"(,"relatedLocations":[)" + related_[k] + ']';
            out += '}';
        }
        // Closes, in turn, the results, the run, the list of runs and the log.
        out += "]}]}";
        out += '\n';  // one line: the log, then a line end
        return out;
    }

private:
    // Gives the position of the rule with this id, adding it on first use. Results already hold
    // these positions as ruleIndex, so rules_ must not be reordered. The first description seen
    // for an id is the one kept.
    std::size_t rule_index(const Rule& rule) {
        for (std::size_t k = 0; k < rules_.size(); ++k) {
            if (rules_[k].id == rule.id) return k;
        }
        rules_.push_back(rule);
        return rules_.size() - 1;
    }

    void append_location(std::string& out, const Message& message) const {
        out += R"({"physicalLocation":)";
        append_physical_location(out, message);
        out += '}';
    }

    void append_physical_location(std::string& out, const Message& message) const {
        bool relative = false;
        const std::string uri = file_uri(message.file, cwd_, relative);
        out += R"({"artifactLocation":{"uri":)";
        append_json_string(out, uri);
        if (relative) out += R"(,"uriBaseId":"%SRCROOT%")";
        out += '}';
        if (message.subject == Subject::place) {
            out += R"(,"region":{"startLine":)" + std::to_string(message.line) + R"(,"startColumn":)" +
                   std::to_string(character_column(source_, message.line, message.column)) + R"(,"byteOffset":)" +
                   std::to_string(message.offset) + '}';
        } else if (message.subject == Subject::input && message.offset != 0) {
            // A byte of an image: the image as a whole is offset 0.
            out += R"(,"region":{"byteOffset":)" + std::to_string(message.offset) + '}';
        }
        out += '}';
    }

    std::span<const std::uint8_t> source_;
    const std::string& cwd_;
    std::vector<Rule> rules_;
    std::vector<std::string> results_;  // each without its closing brace
    std::vector<std::string> related_;  // the related locations of each result
    std::size_t related_count_ = 0;
    bool attach_ = false;
};

}  // namespace

std::string file_uri(const std::string& name, const std::string& cwd, bool& relative) {
    std::string path = name;
#if defined(_WIN32)
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
#endif
    relative = !is_absolute(path);
    if (!relative) {
        // The '/' at the end keeps "/work" from matching "/workshop/a.txt", while "/work/a.txt"
        // becomes "a.txt". An empty `cwd` matches nothing.
        const std::string in = cwd.empty() || cwd.back() == '/' ? cwd : cwd + '/';
        if (!in.empty() && path.size() > in.size() && path.compare(0, in.size(), in) == 0) {
            path.erase(0, in.size());
            relative = true;
        }
    }
    // A path that starts with '/' brings the third slash itself; one that starts with a drive
    // letter needs it added.
    if (!relative) return (path[0] == '/' ? "file://" : "file:///") + percent_encoded(path);
    while (path.size() > 2 && path.compare(0, 2, "./") == 0) path.erase(0, 2);
    return percent_encoded(path);
}

std::string sarif_log(const Messages& explanations, std::span<const std::uint8_t> source, const std::string& cwd) {
    LogWriter writer(source, cwd);
    for (const Message& message : explanations) {
        // Console lines are passed over before the writer sees them, so a note after one can still
        // join the error before it.
        if (message.subject != Subject::console) writer.add(message);
    }
    return writer.log();
}

void write_sarif_log(std::FILE* out, const Messages& explanations, std::span<const std::uint8_t> source) {
    std::error_code failed;
    // The error code form does not throw when the directory cannot be read. The log is then made
    // with an empty `cwd`, and absolute names stay absolute.
    const std::string cwd = std::filesystem::current_path(failed).generic_string();
    const std::string log = sarif_log(explanations, source, failed ? std::string() : cwd);
    std::fwrite(log.data(), 1, log.size(), out);
    std::fflush(out);
}

}  // namespace orvane
