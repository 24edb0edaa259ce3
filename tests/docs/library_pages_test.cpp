// liborvane's manual pages: every function orvane.h declares (and the macro
// orvane_settings_init) has a section-3 page that names it, each page names the
// library's version and its neighbours, and orvane(1) points to them all.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "docs/doc_text.h"

namespace {

const std::filesystem::path kSource(ORVANE_SOURCE_DIR);

// The names orvane.h gives a caller to call.
std::set<std::string> declared_functions() {
    const std::string header = orvane::docs::read_file(kSource / "include/orvane.h");
    std::set<std::string> names;
    // The class before the name admits neither `;` nor `(`, so a match stays within one
    // declaration, though it may run over several lines. The name is the one directly before the
    // first parenthesis.
    const std::regex function(R"(ORVANE_API[^;(]*\b(orvane_[a-z_]+)\()");
    for (std::sregex_iterator at(header.begin(), header.end(), function), end; at != end; ++at) {
        names.insert((*at)[1]);
    }
    // Only macros with parameters match, as the parenthesis must follow the name at once.
    const std::regex macro(R"(#define (orvane_[a-z_]+)\()");
    for (std::sregex_iterator at(header.begin(), header.end(), macro), end; at != end; ++at) names.insert((*at)[1]);
    return names;
}

// The names in each page's NAME section, by page.
std::set<std::string> named_by(const std::string& page) {
    const std::string text = orvane::docs::unroff(orvane::docs::read_file(kSource / "man" / (page + ".3")));
    const std::size_t name = text.find(".SH NAME\n");
    // A page without the section gives no names, and so fails the check that it names itself.
    if (name == std::string::npos) return {};
    // Nine is the length of the heading with its line end, so this is the start of the names.
    const std::size_t line = name + 9;
    // The source may write the dash as `\-`; unroff has already made it a plain hyphen. From
    // `orvane_compile, orvane_dump - text` the two names before the dash are taken.
    const std::string names = text.substr(line, text.find(" - ", line) - line);
    std::set<std::string> found;
    const std::regex word("[a-z_]+");
    for (std::sregex_iterator at(names.begin(), names.end(), word), end; at != end; ++at) found.insert(at->str());
    return found;
}

TEST(DocsLibraryPages, EveryFunctionHasItsPage) {
    const std::set<std::string> functions = declared_functions();
    // Guards the patterns above: if they stopped matching the header, the loop over the functions
    // would have nothing to check and would pass.
    ASSERT_GE(functions.size(), 7u);
    std::set<std::string> documented;
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "man")) {
        if (entry.path().extension() != ".3") continue;
        const std::string page = entry.path().stem().string();
        const std::set<std::string> names = named_by(page);
        EXPECT_TRUE(names.count(page)) << "man/" << page << ".3 does not name " << page << " first";
        // One page may document several functions, so the names are pooled and compared with the
        // header only after the last page is read.
        documented.insert(names.begin(), names.end());
        // The raw source is searched here, so the version must stand in it with its quotes.
        const std::string roff = orvane::docs::read_file(entry.path());
        EXPECT_NE(roff.find("\"liborvane 1.0.0\""), std::string::npos) << page << ".3 does not name liborvane 1.0.0";
        EXPECT_NE(roff.find(".SH SEE ALSO"), std::string::npos) << page << ".3 has no SEE ALSO";
    }
    for (const std::string& function : functions) {
        EXPECT_TRUE(documented.count(function)) << function << " has no manual page in man/";
    }
    // This is the library's own page, not a function's, so the loop above does not ask for it.
    EXPECT_TRUE(documented.count("liborvane")) << "man/liborvane.3 is missing";
}

TEST(DocsLibraryPages, TheCommandsPageNamesThem) {
    const std::string manual = orvane::docs::unroff(orvane::docs::read_file(kSource / "man/orvane.1"));
    // Cut from the heading on, so that a mention earlier in the manual does not count.
    const std::string see_also = manual.substr(manual.find(".SH SEE ALSO"));
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "man")) {
        if (entry.path().extension() != ".3") continue;
        const std::string page = entry.path().stem().string();
        // With the macro before it and the section after it, a page's name cannot be found merely
        // as part of a longer one.
        EXPECT_NE(see_also.find(".BR " + page + " (3)"), std::string::npos) << "orvane(1)'s SEE ALSO lacks " << page;
    }
}

}  // namespace
