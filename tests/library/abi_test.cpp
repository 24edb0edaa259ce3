// liborvane's 1.0 face: the version a product pins, settings that can grow,
// the named limits, and words for every status a caller can get wrong.

#include <gtest/gtest.h>
#include <orvane.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the parts of the library's C interface that a linked program relies on: version numbers,
// limits, status words, the setting up of the settings struct, and refused arguments. The tests
// call the library directly, and structs are filled with 0x5A before init so that a field it fails
// to write shows up. In the table of refusals, this callback receives each diagnostic through the
// context pointer, requires an error with no place (line, column and offset 0, trace -1), and
// keeps its message for the row to compare.
void collect(void* context, const orvane_diagnostic* d) {
    auto* messages = static_cast<std::vector<std::string>*>(context);
    EXPECT_EQ(d->severity, ORVANE_ERROR);
    EXPECT_EQ(d->line, 0u);
    EXPECT_EQ(d->column, 0u);
    EXPECT_EQ(d->offset, 0u);
    EXPECT_EQ(d->trace, -1);
    messages->push_back(d->message);
}

orvane_settings defaults() {
    orvane_settings s;
    orvane_settings_init(&s);
    return s;
}

TEST(LibraryAbi, VersionIsOneZeroZeroAndTheBannerKeepsItsText) {
    // The header's numbers must equal the ORVANE_PROJECT_VERSION_ macros, so a change to only one
    // of the two sets fails here.
    EXPECT_EQ(ORVANE_VERSION_MAJOR, ORVANE_PROJECT_VERSION_MAJOR);
    EXPECT_EQ(ORVANE_VERSION_MINOR, ORVANE_PROJECT_VERSION_MINOR);
    EXPECT_EQ(ORVANE_VERSION_PATCH, ORVANE_PROJECT_VERSION_PATCH);
    EXPECT_EQ(ORVANE_VERSION_NUMBER, 10000);
    EXPECT_EQ(orvane_version_number(), static_cast<std::uint32_t>(ORVANE_VERSION_NUMBER));
    // The banner is a text apart from the version number: it stays 0.0.0.0001 while the number is
    // 10000.
    EXPECT_STREQ(orvane_version(), "0.0.0.0001");
}

TEST(LibraryAbi, LimitsAreTheCommands) {
    EXPECT_EQ(ORVANE_MAX_INPUT_SIZE, 20480u);
    EXPECT_EQ(ORVANE_MAX_SHIFT_COUNT, 65535u);
    // Eight bytes go to the header and the closing word, and an entry takes 8, so (20480 - 8) / 8
    // = 2559.
    EXPECT_EQ(ORVANE_MAX_ENTRIES, 2559u);
    // The largest image the dump reads holds that many entries.
    EXPECT_EQ(4 + 8 * ORVANE_MAX_ENTRIES + 4, ORVANE_MAX_INPUT_SIZE);
}

TEST(LibraryAbi, EveryStatusHasWords) {
    const orvane_status statuses[] = {ORVANE_OK, ORVANE_REFUSED, ORVANE_TOO_LARGE, ORVANE_BAD_ARGUMENT,
                                      ORVANE_NO_MEMORY};
    std::vector<std::string> seen;
    for (orvane_status status : statuses) {
        const char* words = orvane_status_string(status);
        ASSERT_NE(words, nullptr);
        EXPECT_NE(std::string(words), "");
        // One side is a std::string, so this compares characters and not pointers; two statuses
        // that share a text fail.
        for (const std::string& other : seen) EXPECT_NE(other, words);
        seen.push_back(words);
    }
    EXPECT_STREQ(orvane_status_string(ORVANE_REFUSED), "the input was refused");
    // A value outside the enumeration still gets words and not NULL, so a caller can print
    // whatever status it holds.
    EXPECT_STREQ(orvane_status_string(static_cast<orvane_status>(99)), "no status of liborvane");
}

TEST(LibraryAbi, InitSetsTheSizeOfTheCallersStruct) {
    orvane_settings s;
    std::memset(&s, 0x5A, sizeof s);
    orvane_settings_init(&s);
    EXPECT_EQ(s.size, sizeof(orvane_settings));
    EXPECT_EQ(s.header_id, 0xA5A5A5A5u);
    EXPECT_EQ(s.shift_count, 0u);
    EXPECT_EQ(s.fill, 0xFF);
}

// A size too small for the 1.0 fields is kept, and every call refuses it.
TEST(LibraryAbi, ASizeBelowTheFirstFieldsIsRefused) {
    orvane_settings s;
    std::memset(&s, 0x5A, sizeof s);
    // The 1.0 fields take 17 bytes, so 16 is one too few. The size is stored as given, and
    // header_id becomes 0 instead of its default.
    orvane_settings_init_size(&s, 16);
    EXPECT_EQ(s.size, 16u);
    EXPECT_EQ(s.header_id, 0u);
    orvane_bytes out{};
    EXPECT_EQ(orvane_compile(&s, "", 0, &out, nullptr, nullptr), ORVANE_BAD_ARGUMENT);
    orvane_settings_init_size(nullptr, sizeof s);  // does nothing
    orvane_settings_init_size(&s, 1);              // too small to hold the size: nothing is written
    EXPECT_EQ(s.size, 16u);
}

// A program built against a later header passes a larger struct: the fields
// this library knows work, and the bytes past them are left for the later
// fields, which init sets to 0 (what 1.0 does).
TEST(LibraryAbi, ALargerStructFromALaterHeaderWorks) {
    // The known settings come first, so their address is that of the larger struct and init can
    // write on into the added words.
    struct Later {
        orvane_settings known;
        std::uint32_t added[4];
    } later;
    std::memset(&later, 0x5A, sizeof later);
    // The size given is that of the whole struct, not of the known part; it tells init how far it
    // may write.
    orvane_settings_init_size(&later.known, sizeof later);
    EXPECT_EQ(later.known.size, sizeof later);
    for (std::uint32_t word : later.added) EXPECT_EQ(word, 0u);
    later.known.shift_count = 1;
    later.known.fill = 0;
    orvane_bytes image{};
    ASSERT_EQ(orvane_compile(&later.known, "{1,[2]};", 8, &image, nullptr, nullptr), ORVANE_OK);
    // The length is given because the bytes hold zeros, and the first would otherwise end the
    // string. It is 1 shift byte of 0, 4 of header, 8 of the entry and 4 of the closing word: 17.
    const std::string expected("\x00\xA5\xA5\xA5\xA5\x01\x00\x00\x00\x02\x00\x00\x00\xFF\xFF\xFF\xFF", 17);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data), image.size), expected);
    orvane_bytes_free(&image);
}

// Every refusal of an argument or a size names the argument and its limit.
TEST(LibraryAbi, ArgumentRefusalsNameTheArgumentAndTheLimit) {
    const orvane_settings s = defaults();
    orvane_settings far = defaults();
    far.shift_count = 65536;
    orvane_settings unset = defaults();
    unset.size = 0;
    const std::string big(20481, ' ');
    orvane_bytes out{};
    // The flag compile picks the call, and words is a part of the message, not all of it.
    const struct {
        const char* name;
        bool compile;
        const orvane_settings* settings;
        const void* input;
        std::size_t size;
        orvane_bytes* output;
        orvane_status status;
        const char* words;
    } rows[] = {
        {"no settings", true, nullptr, "", 0, &out, ORVANE_BAD_ARGUMENT, "s is NULL"},
        {"settings not set up", false, &unset, "", 0, &out, ORVANE_BAD_ARGUMENT,
         "s->size is 0, less than the 17 bytes"},
        {"no output, compile", true, &s, "", 0, nullptr, ORVANE_BAD_ARGUMENT, "image is NULL"},
        {"no output, dump", false, &s, "", 0, nullptr, ORVANE_BAD_ARGUMENT, "text is NULL: it receives the text"},
        {"no text with a size", true, &s, nullptr, 3, &out, ORVANE_BAD_ARGUMENT,
         "text is NULL with size 3: it may be NULL only with size 0"},
        {"no image with a size", false, &s, nullptr, 8, &out, ORVANE_BAD_ARGUMENT, "image is NULL with size 8"},
        {"too many shift bytes", true, &far, "", 0, &out, ORVANE_BAD_ARGUMENT,
         "shift_count is 65536, over ORVANE_MAX_SHIFT_COUNT (65535)"},
        {"a text too large", true, &s, big.data(), big.size(), &out, ORVANE_TOO_LARGE,
         "size is 20481 bytes, over ORVANE_MAX_INPUT_SIZE (20480 bytes)"},
        {"an image too large", false, &s, big.data(), big.size(), &out, ORVANE_TOO_LARGE,
         "size is 20481 bytes, over ORVANE_MAX_INPUT_SIZE (20480 bytes)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> messages;
        const orvane_status status =
            row.compile ? orvane_compile(row.settings, row.input, row.size, row.output, collect, &messages)
                        : orvane_dump(row.settings, row.input, row.size, row.output, collect, &messages);
        EXPECT_EQ(status, row.status);
        // A refused argument gives exactly one message; the assertion also guards the index below.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(row.words), std::string::npos) << messages[0];
        // All rows share out, so a call that left a pointer in it would also fail the rows after
        // it.
        EXPECT_EQ(out.data, nullptr);
    }
}

}  // namespace
