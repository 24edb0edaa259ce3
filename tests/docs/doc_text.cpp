/*
 * Loads a document whole and reduces roff source to the characters a reader would see, so that
 * tests can search it as plain text. The reduction is one pass from left to right, in which each
 * escape moves the index past its own characters.
 */
#include "docs/doc_text.h"

#include <fstream>
#include <sstream>

namespace orvane::docs {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string unroff(const std::string& roff) {
    std::string text;
    for (std::size_t k = 0; k < roff.size(); ++k) {
        // A backslash that ends the text has nothing to escape and stays.
        if (roff[k] != '\\' || k + 1 >= roff.size()) {
            text += roff[k];
            continue;
        }
        const char next = roff[++k];
        if (next == 'e' || next == '\\') {
            text += '\\';
        } else if (next == '-' || next == ' ' || next == '.') {
            text += next;
        } else if (next == '&') {
        } else if (next == 'f') {
            if (k + 1 < roff.size() && roff[k + 1] == '(') {
                // From the `f`, three steps reach the last letter of a two-letter font name:
                // `\f(CWx` leaves only `x`.
                k += 3;
            } else if (k + 1 < roff.size() && roff[k + 1] == '[') {
                k = roff.find(']', k);
            } else {
                ++k;
            }
        } else if (next == '(' && k + 2 < roff.size()) {
            const std::string name = roff.substr(k + 1, 2);
            k += 2;
            if (name == "rs") text += '\\';
            if (name == "aq") text += '\'';
            if (name == "dq") text += '"';
            if (name == "ti") text += '~';
            if (name == "ha") text += '^';
        } else {
            // An escape not known here keeps its backslash, so it stays visible in the result.
            text += '\\';
            text += next;
        }
    }
    return text;
}

}  // namespace orvane::docs
