// orvane_diff: the command's -diff comparison as values, through the shared
// library as a program links it.

#include <gtest/gtest.h>
#include <orvane.h>

#include <string>
#include <vector>

namespace {

// Compares two configurations through orvane_diff and checks the changes, the status and the
// messages that come back. The helper diff sets up default settings, makes the call, copies the
// results into a Compared and frees the library's array, so most tests work on plain values.
// Images are built from this function, which writes a word lowest byte first: 0x12345678 becomes
// 78 56 34 12. The last test also calls the library directly, to pass null pointers that the
// helper cannot.
std::string word(std::uint32_t value) {
    std::string bytes;
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
    return bytes;
}

const std::string kText = "{0x10,[0x12345678]},\n{0x20,[0x9ABCDEF0]};\n";
// The same two entries as kText, between the header word and the closing word: six words, 24
// bytes. The tests rely on the two constants staying equal in content.
const std::string kImage =
    word(0xA5A5A5A5) + word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0) + word(0xFFFFFFFF);

struct Compared {
    orvane_status status;
    std::vector<orvane_change> changes;
    std::vector<std::string> told;
};

// The context must be a Compared; only the message is kept, not the severity or the place.
void collect(void* context, const orvane_diagnostic* d) { static_cast<Compared*>(context)->told.push_back(d->message); }

Compared diff(const std::string& before, orvane_kind before_kind, const std::string& after, orvane_kind after_kind) {
    orvane_settings s;
    orvane_settings_init(&s);
    orvane_changes changes{};
    Compared out{};
    // The same object is the callback's context, so told fills during the call and status is set
    // when it returns.
    out.status = orvane_diff(&s, before.data(), before.size(), before_kind, after.data(), after.size(), after_kind,
                             &changes, collect, &out);
    // The copy must come before the free below, which resets the pointer. With no changes the
    // range is empty.
    out.changes.assign(changes.data, changes.data + changes.count);
    orvane_changes_free(&changes);
    EXPECT_EQ(changes.data, nullptr);
    return out;
}

TEST(LibraryDiff, TheSameConfigurationInEveryForm) {
    // The dump spells out the closing entry of 0xFFFFFFFF, which kText lacks; the comparison must
    // not report it as a change.
    const std::string dump =
        "{0x00000010,[0x12345678]},\r\n{0x00000020,[0x9ABCDEF0]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    // ORVANE_KIND_FROM_BYTES is tried with a text and with an image, so the library has to tell
    // them apart by their content.
    for (const auto& [before, kind] :
         {std::pair{kText, ORVANE_KIND_TEXT}, std::pair{kImage, ORVANE_KIND_IMAGE},
          std::pair{dump, ORVANE_KIND_FROM_BYTES}, std::pair{kImage, ORVANE_KIND_FROM_BYTES}}) {
        const Compared got = diff(before, kind, kText, ORVANE_KIND_TEXT);
        EXPECT_EQ(got.status, ORVANE_OK);
        EXPECT_TRUE(got.changes.empty());
    }
}

TEST(LibraryDiff, ChangesAsTheCommandPrintsThem) {
    // The first value goes up by one and a new entry stands before 0x20. That entry moves from
    // index 1 to 2 with its value kept, which must not count as a change.
    const std::string after = "{0x10,[0x12345679]},\n{0x40,[1]},\n{0x20,[0x9ABCDEF0]};\n";
    const Compared got = diff(kImage, ORVANE_KIND_IMAGE, after, ORVANE_KIND_TEXT);
    ASSERT_EQ(got.status, ORVANE_OK);
    ASSERT_EQ(got.changes.size(), 2u);
    const orvane_change& changed = got.changes[0];
    EXPECT_EQ(changed.kind, ORVANE_CHANGED);
    EXPECT_EQ(changed.before_index, 0u);
    EXPECT_EQ(changed.after_index, 0u);
    EXPECT_EQ(changed.before_line, 0u);  // an image has no lines
    EXPECT_EQ(changed.after_line, 1u);
    EXPECT_EQ(changed.before_field0, 0x10u);
    EXPECT_EQ(changed.before_field1, 0x12345678u);
    EXPECT_EQ(changed.after_field1, 0x12345679u);
    const orvane_change& added = got.changes[1];
    EXPECT_EQ(added.kind, ORVANE_ADDED);
    EXPECT_EQ(added.after_index, 1u);
    // Index 1 in the image is the entry 0x20, the one the new entry was put in front of.
    EXPECT_EQ(added.before_index, 1u);  // where it would stand before
    EXPECT_EQ(added.after_line, 2u);
    EXPECT_EQ(added.after_field0, 0x40u);
    EXPECT_EQ(added.after_field1, 1u);

    // One byte past the closing word gives a change of its own kind, which counts bytes on each
    // side: 0 before and 1 after.
    const Compared tail = diff(kImage, ORVANE_KIND_IMAGE, kImage + "\x01", ORVANE_KIND_IMAGE);
    ASSERT_EQ(tail.changes.size(), 1u);
    EXPECT_EQ(tail.changes[0].kind, ORVANE_AFTER_END);
    EXPECT_EQ(tail.changes[0].before_bytes, 0u);
    EXPECT_EQ(tail.changes[0].after_bytes, 1u);
}

TEST(LibraryDiff, RefusalsAndArguments) {
    const Compared refused = diff("{0x10 [0x1]};", ORVANE_KIND_TEXT, kText, ORVANE_KIND_TEXT);
    EXPECT_EQ(refused.status, ORVANE_REFUSED);
    EXPECT_FALSE(refused.told.empty());
    EXPECT_TRUE(refused.changes.empty());
    // This is the end-of-file record of Intel HEX. It is recognised from its bytes and refused
    // with a hint, not parsed as a broken text.
    const Compared hex = diff(":00000001FF\n", ORVANE_KIND_FROM_BYTES, kText, ORVANE_KIND_TEXT);
    EXPECT_EQ(hex.status, ORVANE_REFUSED);
    ASSERT_EQ(hex.told.size(), 1u);
    EXPECT_EQ(hex.told[0], "before is Intel HEX: read it with orvane_from_records first");
    EXPECT_EQ(diff(kText, static_cast<orvane_kind>(7), kText, ORVANE_KIND_TEXT).status, ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(diff(std::string(20481, ' '), ORVANE_KIND_TEXT, kText, ORVANE_KIND_TEXT).status, ORVANE_TOO_LARGE);

    orvane_settings s;
    orvane_settings_init(&s);
    orvane_changes changes{};
    // A null pointer with a size above 0 is refused on either side, first before and then after;
    // next come a null result and null settings.
    EXPECT_EQ(orvane_diff(&s, nullptr, 1, ORVANE_KIND_TEXT, nullptr, 0, ORVANE_KIND_TEXT, &changes, nullptr, nullptr),
              ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(orvane_diff(&s, nullptr, 0, ORVANE_KIND_TEXT, nullptr, 2, ORVANE_KIND_TEXT, &changes, nullptr, nullptr),
              ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(orvane_diff(&s, nullptr, 0, ORVANE_KIND_TEXT, nullptr, 0, ORVANE_KIND_TEXT, nullptr, nullptr, nullptr),
              ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(
        orvane_diff(nullptr, nullptr, 0, ORVANE_KIND_TEXT, nullptr, 0, ORVANE_KIND_TEXT, &changes, nullptr, nullptr),
        ORVANE_BAD_ARGUMENT);
    // Two empty texts are the same.
    EXPECT_EQ(orvane_diff(&s, nullptr, 0, ORVANE_KIND_TEXT, nullptr, 0, ORVANE_KIND_TEXT, &changes, nullptr, nullptr),
              ORVANE_OK);
    // Null with size 0 counts as an empty text, so the call succeeds with no changes.
    EXPECT_EQ(changes.count, 0u);
    orvane_changes_free(&changes);
    orvane_changes_free(nullptr);
}

}  // namespace
