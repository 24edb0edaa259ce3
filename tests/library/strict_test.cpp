// Strict reading (ORVANE_STRICT) and the entries: the checks a product would
// otherwise add itself, the round trip they make exact, and entries in and out
// with their places; without the flag, every byte and status as before.

#include <gtest/gtest.h>
#include <orvane.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs images, texts and entry arrays through the library with and without ORVANE_STRICT and
// compares status, bytes, messages and places. word() and words() make images by hand, settings()
// makes the options, and dump() and compile() each wrap one library call, copying its output and
// diagnostics into a Made and freeing the buffer. The tests are mostly tables: a row holds
// settings, an input and the expected outcome, and a loop puts it through the calls. The round
// trip chains them, image to text to image and image to entries to image, and must end at the
// bytes it began with.
std::string word(std::uint32_t value) {
    std::string bytes;
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
    return bytes;
}

// The shift bytes go first, before the header word, so the offsets expected in the tests below
// count them.
std::string words(const std::vector<std::uint32_t>& values, const std::string& shift = "") {
    std::string bytes = shift;
    for (std::uint32_t w : values) bytes += word(w);
    return bytes;
}

constexpr std::uint32_t kHead = 0xA5A5A5A5;
constexpr std::uint32_t kEnd = 0xFFFFFFFF;

// orvane_settings_init has to run first: header_id is not set here and keeps its default, which
// kHead in the images matches.
orvane_settings settings(std::uint32_t flags, std::uint32_t shift = 0, std::uint8_t fill = 0xFF) {
    orvane_settings s;
    orvane_settings_init(&s);
    s.flags = flags;
    s.shift_count = shift;
    s.fill = fill;
    return s;
}

struct Told {
    orvane_severity severity;
    std::size_t line, column, offset;
    std::string message;
};

void collect(void* context, const orvane_diagnostic* d) {
    // line, column and offset share one type, so this list must keep the order of Told's fields: a
    // swap would still compile.
    static_cast<std::vector<Told>*>(context)->push_back({d->severity, d->line, d->column, d->offset, d->message});
}

struct Made {
    orvane_status status;
    std::string bytes;
    std::vector<Told> told;
};

Made dump(const orvane_settings& s, const std::string& image) {
    Made m{};
    orvane_bytes out{};
    m.status = orvane_dump(&s, image.data(), image.size(), &out, collect, &m.told);
    m.bytes.assign(reinterpret_cast<const char*>(out.data), out.size);
    orvane_bytes_free(&out);
    return m;
}

Made compile(const orvane_settings& s, const std::string& text) {
    Made m{};
    orvane_bytes out{};
    m.status = orvane_compile(&s, text.data(), text.size(), &out, collect, &m.told);
    m.bytes.assign(reinterpret_cast<const char*>(out.data), out.size);
    orvane_bytes_free(&out);
    return m;
}

TEST(LibraryStrict, ImagesTheStrictReadingRefuses) {
    // A row gives the place where its error must stand. With shift_count 6 the least size is 6 + 4
    // + 4 = 14, and a short image is reported at its end, so 9 bytes give offset 9. The header
    // takes 4 bytes and an entry 8: after the single entry {1, 2} the end marker is due at offset
    // 12, where the last three rows go wrong, and a stray byte behind the marker stands at 16. The
    // entry {1, 0xFFFFFFFF} at offset 4 is refused because {2, 3} follows it.
    const struct {
        const char* name;
        orvane_settings settings;
        std::string image;
        orvane_status lenient;  // the same image read as the command reads it
        std::size_t offset;
        const char* words;
    } rows[] = {
        {"shorter than a header ID and the end marker", settings(ORVANE_STRICT), words({kHead}) + "\xFF\xFF\xFF",
         ORVANE_OK, 7, "the image is 7 bytes long, less than the 8"},
        {"shorter than its shift bytes", settings(ORVANE_STRICT, 6), std::string(9, '\xFF'), ORVANE_OK, 9,
         "less than the 14 that its shift_count of 6"},
        {"a shift byte that is not the fill", settings(ORVANE_STRICT, 3),
         words({kHead, kEnd}, std::string("\xFF\xFF\x00", 3)), ORVANE_OK, 2,
         "the shift byte at offset 2 is 0x00, not fill 0xFF"},
        {"a header ID behind shift bytes that does not match", settings(ORVANE_STRICT, 2, 0),
         words({0x1234, kEnd}, std::string(2, '\0')), ORVANE_OK, 2,
         "read 0x00001234, not header_id 0xA5A5A5A5 (ORVANE_STRICT checks the header ID at any shift_count)"},
        {"a header ID without shift bytes that does not match: the dump's own words", settings(ORVANE_STRICT),
         words({0x0000AA55, kEnd}), ORVANE_REFUSED, 0, "read it with header_id 0x0000AA55"},
        {"an entry holding 0xFFFFFFFF that is not the last", settings(ORVANE_STRICT),
         words({kHead, 1, kEnd, 2, 3, kEnd}), ORVANE_OK, 4,
         "the entry at offset 4 holds 0xFFFFFFFF, the end marker's word, but is not the last"},
        {"a byte after the end marker", settings(ORVANE_STRICT), words({kHead, 1, 2, kEnd}) + "x", ORVANE_OK, 16,
         "1 byte follow the end marker at offset 12"},
        {"no end marker after the last entry", settings(ORVANE_STRICT), words({kHead, 1, 2}), ORVANE_OK, 12,
         "the image ends at offset 12, right after an entry, before its end marker"},
        {"a tail that is no end marker", settings(ORVANE_STRICT), words({kHead, 1, 2}) + "abc", ORVANE_OK, 12,
         "the image ends with 3 bytes at offset 12 that are no end marker"},
        {"four bytes that are no end marker", settings(ORVANE_STRICT), words({kHead, 1, 2, 7}), ORVANE_OK, 12,
         "the image ends with 4 bytes at offset 12"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Made strict = dump(row.settings, row.image);
        EXPECT_EQ(strict.status, ORVANE_REFUSED);
        EXPECT_EQ(strict.bytes, "");
        // Other diagnostics may come before the error, so the first one of that severity is looked
        // up, not the first in the list.
        const auto error_at = std::find_if(strict.told.begin(), strict.told.end(),
                                           [](const Told& told) { return told.severity == ORVANE_ERROR; });
        ASSERT_NE(error_at, strict.told.end());
        const Told& error = *error_at;
        EXPECT_EQ(error.offset, row.offset) << error.message;
        EXPECT_NE(error.message.find(row.words), std::string::npos) << error.message;
        for (const Told& told : strict.told) EXPECT_EQ(told.message.find("-chd"), std::string::npos) << told.message;
        // So is read_image.
        orvane_entries entries{};
        EXPECT_EQ(orvane_read_image(&row.settings, row.image.data(), row.image.size(), &entries, nullptr, nullptr),
                  ORVANE_REFUSED);
        EXPECT_EQ(entries.data, nullptr);
        // Without the flag: today's status.
        orvane_settings lenient = row.settings;
        lenient.flags = 0;
        // One row is refused without the flag too: the header ID that does not match at
        // shift_count 0. Behind shift bytes the lenient reading lets it pass.
        EXPECT_EQ(dump(lenient, row.image).status, row.lenient);
    }
}

// Every image strict reading accepts dumps and compiles back to its bytes;
// read as entries and built again, too.
TEST(LibraryStrict, TheRoundTripGivesTheSameBytes) {
    // In the last place an entry may hold 0xFFFFFFFF, even in both fields: after {1, 2} three such
    // words stand in a row, and the reader must take the first two as an entry and the third as
    // the end marker.
    const struct {
        const char* name;
        orvane_settings settings;
        std::string image;
    } rows[] = {
        {"no entries", settings(ORVANE_STRICT), words({kHead, kEnd})},
        {"two entries", settings(ORVANE_STRICT), words({kHead, 0x10, 0x12345678, 0x20, 0x9ABCDEF0, kEnd})},
        {"the last entry holds 0xFFFFFFFF", settings(ORVANE_STRICT), words({kHead, 1, kEnd, kEnd})},
        {"an entry of two end words, last", settings(ORVANE_STRICT), words({kHead, 1, 2, kEnd, kEnd, kEnd})},
        {"shift bytes with their fill", settings(ORVANE_STRICT, 3, 0),
         words({kHead, 5, 6, kEnd}, std::string(3, '\0'))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Made text = dump(row.settings, row.image);
        ASSERT_EQ(text.status, ORVANE_OK);
        EXPECT_TRUE(text.told.empty() || text.told[0].severity != ORVANE_ERROR);
        const Made back = compile(row.settings, text.bytes);
        EXPECT_EQ(back.status, ORVANE_OK);
        EXPECT_EQ(back.bytes, row.image);
        // Its terminator line is the end marker here: no note calls it one more entry.
        for (const auto& told : back.told) EXPECT_EQ(told.message.find("one more entry"), std::string::npos);
        // Without the flag the terminator line is one more entry, and a note says so.
        orvane_settings lenient = row.settings;
        lenient.flags = 0;
        const Made longer = compile(lenient, text.bytes);
        // The terminator line becomes an entry of two words, 8 bytes, and an end marker still
        // follows it. For the row with no entries the strict image has 8 bytes and the lenient one
        // 16.
        EXPECT_EQ(longer.bytes.size(), row.image.size() + 8);
        ASSERT_FALSE(longer.told.empty());
        EXPECT_EQ(longer.told.back().severity, ORVANE_NOTE);
        EXPECT_NE(longer.told.back().message.find("is compiled as one more entry"), std::string::npos);

        orvane_entries entries{};
        ASSERT_EQ(orvane_read_image(&row.settings, row.image.data(), row.image.size(), &entries, nullptr, nullptr),
                  ORVANE_OK);
        orvane_bytes built{};
        // The entries hold only fields and places, so the header, shift count and fill must come
        // from the same settings as the reading; otherwise the bytes would differ from row.image.
        ASSERT_EQ(orvane_build_image(&row.settings, entries.data, entries.count, &built, nullptr, nullptr), ORVANE_OK);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(built.data), built.size), row.image);
        orvane_bytes_free(&built);
        orvane_entries_free(&entries);
    }
}

TEST(LibraryStrict, TextsTheStrictReadingRefuses) {
    // Read back from an image, the second entry would be taken as the last, since its field0 is
    // 0xFFFFFFFF, and {0x2,[0x3]} would be lost.
    const Made early = compile(settings(ORVANE_STRICT), "{0x1,[0x2]},\n{0xFFFFFFFF,[0x1]},\n{0x2,[0x3]};");
    EXPECT_EQ(early.status, ORVANE_REFUSED);
    EXPECT_EQ(early.bytes, "");
    ASSERT_FALSE(early.told.empty());
    const Told& error = early.told.back();
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, 1u);
    // The first line is 12 characters and a newline, so the refused entry opens at byte 13,
    // counted from 0, while line and column count from 1.
    EXPECT_EQ(error.offset, 13u);
    EXPECT_NE(error.message.find("so the 1 entry after it would not come back"), std::string::npos) << error.message;
    // The same text as the command reads it.
    EXPECT_EQ(compile(settings(0), "{0x1,[0x2]},\n{0xFFFFFFFF,[0x1]},\n{0x2,[0x3]};").status, ORVANE_OK);
    // An older caller's settings end before `flags`: strict reading stays off.
    orvane_settings older;
    orvane_settings_init_size(&older, offsetof(orvane_settings, flags));
    // Set although the size given above ends before this member: the ORVANE_OK below shows that
    // the library goes by that size and ignores the value.
    older.flags = ORVANE_STRICT;
    EXPECT_EQ(compile(older, "{0xFFFFFFFF,[0x1]},{0x2,[0x3]};").status, ORVANE_OK);
}

TEST(LibraryEntries, ATextsEntriesWithTheirPlaces) {
    const std::string text = "# c\r\n{0x10,[0x20]},\r\n  {3,[4]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};";
    orvane_entries entries{};
    const orvane_settings lenient = settings(0);
    ASSERT_EQ(orvane_read_text(&lenient, text.data(), text.size(), &entries, nullptr, nullptr), ORVANE_OK);
    ASSERT_EQ(entries.count, 3u);
    const struct {
        std::uint32_t field0, field1;
        std::size_t line, column, offset;
    } expected[] = {{0x10, 0x20, 2, 1, 5}, {3, 4, 3, 3, 23}, {kEnd, kEnd, 4, 1, 33}};
    for (std::size_t k = 0; k < entries.count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(entries.data[k].field0, expected[k].field0);
        EXPECT_EQ(entries.data[k].field1, expected[k].field1);
        EXPECT_EQ(entries.data[k].line, expected[k].line);
        EXPECT_EQ(entries.data[k].column, expected[k].column);
        EXPECT_EQ(entries.data[k].offset, expected[k].offset);
    }
    // Built again: the image the text compiles to.
    orvane_bytes built{};
    ASSERT_EQ(orvane_build_image(&lenient, entries.data, entries.count, &built, nullptr, nullptr), ORVANE_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(built.data), built.size), compile(lenient, text).bytes);
    orvane_bytes_free(&built);
    orvane_entries_free(&entries);
    // Freed again on purpose: a struct already freed and a null pointer must both be accepted, and
    // the struct then takes the next result.
    orvane_entries_free(&entries);
    orvane_entries_free(nullptr);
    // Strictly read, the final terminator line is the end marker, no entry.
    const orvane_settings strict = settings(ORVANE_STRICT);
    ASSERT_EQ(orvane_read_text(&strict, text.data(), text.size(), &entries, nullptr, nullptr), ORVANE_OK);
    EXPECT_EQ(entries.count, 2u);
    orvane_entries_free(&entries);
    // A refused text gives no entries and the compilation's diagnostics.
    std::vector<Told> told;
    // The length passed, 8, is that of the text without the literal's closing null. The comma
    // between the two fields is left out, which gets it refused.
    EXPECT_EQ(orvane_read_text(&lenient, "{1 [2]};", 8, &entries, collect, &told), ORVANE_REFUSED);
    EXPECT_EQ(entries.data, nullptr);
    EXPECT_EQ(told.size(), compile(lenient, "{1 [2]};").told.size());
}

TEST(LibraryEntries, AnImagesEntriesAsTheDumpReadsThem) {
    const orvane_settings shifted = settings(0, 2);
    // Neither the shift bytes "ab" nor the header 0x77 is what the settings name, yet the lenient
    // reading takes both. The entries start at 2 + 4 = 6 and at 14; the second holds 0xFFFFFFFF,
    // so 5 and 6 behind it make no third entry.
    const std::string image = words({0x77, 0x10, 0x20, 1, kEnd, 5, 6, kEnd}, "ab");
    orvane_entries entries{};
    ASSERT_EQ(orvane_read_image(&shifted, image.data(), image.size(), &entries, nullptr, nullptr), ORVANE_OK);
    // The entry holding 0xFFFFFFFF is the last, as in the dump.
    ASSERT_EQ(entries.count, 2u);
    EXPECT_EQ(entries.data[0].field0, 0x10u);
    EXPECT_EQ(entries.data[0].offset, 6u);
    EXPECT_EQ(entries.data[1].field1, kEnd);
    EXPECT_EQ(entries.data[1].offset, 14u);
    // An image has no lines, so line is 0 and the offset alone gives the place.
    EXPECT_EQ(entries.data[1].line, 0u);
    orvane_entries_free(&entries);
    const orvane_settings s = settings(0);
    EXPECT_EQ(orvane_read_image(&s, "", 0, &entries, nullptr, nullptr), ORVANE_REFUSED);
    EXPECT_EQ(orvane_read_image(&s, "", 0, nullptr, nullptr, nullptr), ORVANE_BAD_ARGUMENT);
}

TEST(LibraryEntries, BuildingChecksItsArguments) {
    std::vector<orvane_entry> many(ORVANE_MAX_ENTRIES + 1, orvane_entry{1, 2, 0, 0, 0});
    orvane_settings far = settings(0);
    far.shift_count = ORVANE_MAX_SHIFT_COUNT + 1;
    const orvane_settings s = settings(0);
    const orvane_settings strict = settings(ORVANE_STRICT);
    const orvane_entry early_end[] = {{kEnd, 1, 0, 0, 0}, {2, 3, 0, 0, 0}};
    const struct {
        const char* name;
        const orvane_settings* settings;
        const orvane_entry* entries;
        std::size_t count;
        orvane_status status;
        const char* words;
    } rows[] = {
        {"too many entries", &s, many.data(), many.size(), ORVANE_TOO_LARGE,
         "count is 2560 entries, over ORVANE_MAX_ENTRIES (2559)"},
        {"no entries with a count", &s, nullptr, 1, ORVANE_BAD_ARGUMENT, "entries is NULL with count 1"},
        {"too many shift bytes", &far, many.data(), 1, ORVANE_BAD_ARGUMENT, "shift_count is 65536"},
        {"strict: an entry holding 0xFFFFFFFF before the last", &strict, early_end, 2, ORVANE_REFUSED,
         "entries[0] holds 0xFFFFFFFF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Told> told;
        orvane_bytes out{};
        EXPECT_EQ(orvane_build_image(row.settings, row.entries, row.count, &out, collect, &told), row.status);
        EXPECT_EQ(out.data, nullptr);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].message.find(row.words), std::string::npos) << told[0].message;
    }
    // Without the flag the same entries are written as they are, and the most
    // entries make an image of the largest size the dump reads.
    orvane_bytes out{};
    EXPECT_EQ(orvane_build_image(&s, early_end, 2, &out, nullptr, nullptr), ORVANE_OK);
    // 4 bytes of header, 2 * 8 of entries and 4 of end marker. In the same way 2559 entries make
    // 2559 * 8 + 8 = 20480 bytes, the largest size checked next.
    EXPECT_EQ(out.size, 24u);
    orvane_bytes_free(&out);
    EXPECT_EQ(orvane_build_image(&s, many.data(), ORVANE_MAX_ENTRIES, &out, nullptr, nullptr), ORVANE_OK);
    EXPECT_EQ(out.size, ORVANE_MAX_INPUT_SIZE);
    orvane_bytes_free(&out);
    // A null array is accepted with count 0, unlike with count 1 above, and gives the smallest
    // image.
    EXPECT_EQ(orvane_build_image(&s, nullptr, 0, &out, nullptr, nullptr), ORVANE_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data), out.size), words({kHead, kEnd}));
    orvane_bytes_free(&out);
}

// Called through the library, the diagnostics name the settings, not the command's options.
TEST(LibraryWords, DiagnosticsNameTheSettings) {
    orvane_settings shifted = settings(0, 2);
    // The second row puts eight bytes before the end word while shift_count stays 0: the header is
    // read from 01 02 03 04, and the bytes of the right one first stand at offset 4, which the
    // message offers as the count to use.
    const struct {
        const char* name;
        orvane_settings settings;
        std::string image;
        const char* words;
    } rows[] = {
        {"a header ID that does not match", settings(0), words({0x0000AA55, kEnd}),
         "read it with header_id 0x0000AA55, or with shift_count N when N shift bytes stand before its header"},
        {"a header ID behind shift bytes", settings(0), words({kEnd}, "\x01\x02\x03\x04\xA5\xA5\xA5\xA5"),
         "read it with shift_count 4: the bytes of 0xA5A5A5A5 first stand at offset 4"},
        {"an empty image", settings(0), "", "read an empty image with header_id 0"},
        {"a wrong shift count", shifted, words({0x12345678, 1, 2, kEnd}, "\xFF\xFF"), "so a wrong shift_count reads"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Made made = dump(row.settings, row.image);
        std::string all;
        // Joined because the words may stand in any of the diagnostics; the status is left
        // unchecked, as these rows are about wording only.
        for (const Told& told : made.told) all += told.message + "\n";
        EXPECT_NE(all.find(row.words), std::string::npos) << all;
        EXPECT_EQ(all.find("-chd"), std::string::npos) << all;
        EXPECT_EQ(all.find("-off"), std::string::npos) << all;
    }
}

}  // namespace
