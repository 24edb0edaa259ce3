// liborvane's C calls: every status, the bytes of the command, and the
// diagnostics with their places in the bytes given.

#include <gtest/gtest.h>
#include <orvane.h>

#include <string>
#include <vector>

namespace {

// Runs texts and images through orvane_compile and orvane_dump and checks the status, the exact
// bytes and the diagnostics. The helpers compile and dump wrap the two calls: each passes collect
// as the callback, copies the output and the diagnostics into a Result, and frees the library's
// buffer. Expected images are built by image_of from this function, which writes a word lowest
// byte first, so 0x0000AA55 becomes 55 AA 00 00. Some tests call the library directly, for null
// pointers, repeated frees and runs without a callback.
std::string word(std::uint32_t value) {
    std::string bytes;
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
    return bytes;
}

// The shift bytes go in front of the first word, which is the header. The caller adds the header
// and the closing word itself, so tests can also build images that lack them.
std::string image_of(const std::vector<std::uint32_t>& words, const std::string& shift = "") {
    std::string bytes = shift;
    for (std::uint32_t w : words) bytes += word(w);
    return bytes;
}

orvane_settings defaults() {
    orvane_settings s;
    orvane_settings_init(&s);
    return s;
}

// Holds its own copy of the message, so a test can read it after the call has returned.
struct Told {
    orvane_severity severity;
    std::size_t line;
    std::size_t column;
    std::size_t offset;
    int trace;
    std::string message;
};

// The values are listed in the order of Told's fields; several share a type, so a swap of line and
// column would still compile.
void collect(void* context, const orvane_diagnostic* d) {
    static_cast<std::vector<Told>*>(context)->push_back(
        {d->severity, d->line, d->column, d->offset, d->trace, d->message});
}

// data_null is kept apart from bytes, because a null pointer and an empty output both give an
// empty string.
struct Result {
    orvane_status status;
    std::string bytes;
    bool data_null;
    std::vector<Told> told;
};

Result compile(const orvane_settings& s, const std::string& text) {
    Result r{};
    // The junk pointer and the size 99 show whether the call resets its output: if it left them
    // alone on a refusal, data_null would be false.
    orvane_bytes out{reinterpret_cast<std::uint8_t*>(&r), 99};  // overwritten, never freed
    r.status = orvane_compile(&s, text.data(), text.size(), &out, collect, &r.told);
    r.bytes.assign(reinterpret_cast<const char*>(out.data), out.size);
    // Must be read before the free, which sets the pointer to null in any case.
    r.data_null = out.data == nullptr;
    orvane_bytes_free(&out);
    return r;
}

// The counterpart of compile for the other direction, with the same junk in the output to begin
// with.
Result dump(const orvane_settings& s, const std::string& image) {
    Result r{};
    orvane_bytes out{reinterpret_cast<std::uint8_t*>(&r), 99};
    r.status = orvane_dump(&s, image.data(), image.size(), &out, collect, &r.told);
    r.bytes.assign(reinterpret_cast<const char*>(out.data), out.size);
    r.data_null = out.data == nullptr;
    orvane_bytes_free(&out);
    return r;
}

const std::string kEntry = "{0x00000010,[0x12345678]};";
// The image of kEntry under default settings: header, field 0, field 1 and closing word, 16 bytes.
const std::string kImage = image_of({0xA5A5A5A5, 0x10, 0x12345678, 0xFFFFFFFF});

TEST(Library, SettingsStartAtTheCommandsDefaults) {
    const orvane_settings s = defaults();
    EXPECT_EQ(s.header_id, 0xA5A5A5A5u);
    EXPECT_EQ(s.shift_count, 0u);
    EXPECT_EQ(s.fill, 0xFF);
    EXPECT_STREQ(orvane_version(), ORVANE_VERSION_TEXT);
}

TEST(Library, CompilesTheCommandsImage) {
    // All three settings differ from the defaults, so the row that uses them shows each one in the
    // image: another header, and three shift bytes of 0 before it.
    orvane_settings tarsk = defaults();
    tarsk.header_id = 0x0000AA55;
    tarsk.shift_count = 3;
    tarsk.fill = 0;
    orvane_settings two = defaults();
    two.shift_count = 2;
    orvane_settings most = defaults();
    // The largest count allowed. The image is then 65535 + 8 = 65543 bytes, so the limit of 20480
    // applies to the input and not to what compile returns.
    most.shift_count = 65535;
    // The rows also fix how a text is read. Nothing after 0x1A is looked at, and numbers keep
    // their low 32 bits: 0x123456789 becomes 0x23456789, and 4294967296, which is 2 to the power
    // 32, becomes 0.
    const struct {
        const char* name;
        orvane_settings settings;
        std::string text;
        std::string image;
    } rows[] = {
        {"one entry", defaults(), kEntry, kImage},
        {"-chd -off -fdb", tarsk, kEntry, image_of({0xAA55, 0x10, 0x12345678, 0xFFFFFFFF}, std::string(3, '\0'))},
        {"shift bytes filled with 0xFF", two, kEntry, image_of({0xA5A5A5A5, 0x10, 0x12345678, 0xFFFFFFFF}, "\xFF\xFF")},
        {"65535 shift bytes", most, "", image_of({0xA5A5A5A5, 0xFFFFFFFF}, std::string(65535, '\xFF'))},
        {"the empty text", defaults(), "", image_of({0xA5A5A5A5, 0xFFFFFFFF})},
        {"CR LF is a line end", defaults(), "{0x1,[0x2]},\r\n{3,[4]};\r\n", image_of({0xA5A5A5A5, 1, 2, 3, 4, ~0u})},
        {"0x1A ends the text", defaults(), "{0x1,[0x2]};\x1A{garbage", image_of({0xA5A5A5A5, 1, 2, ~0u})},
        {"comments are blanked", defaults(), "# a board\n{0x1,[0x2]}; # the last\n", image_of({0xA5A5A5A5, 1, 2, ~0u})},
        {"nine hex digits keep the last eight", defaults(), "{0x123456789,[4294967296]};",
         image_of({0xA5A5A5A5, 0x23456789, 0, ~0u})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = compile(row.settings, row.text);
        EXPECT_EQ(r.status, ORVANE_OK);
        EXPECT_EQ(r.bytes, row.image);
    }
}

TEST(Library, DumpsTheCommandsText) {
    orvane_settings shifted = defaults();
    // With a shift count the dump skips that many bytes and one word without comparing it: after
    // "ab", the word 1 passes as the header.
    shifted.shift_count = 2;
    // The closing word is stored once but printed as both fields, with the ';' after it. An image
    // without that word, as in the last row, ends its text with a ','.
    const struct {
        const char* name;
        orvane_settings settings;
        std::string image;
        std::string text;
    } rows[] = {
        {"one entry", defaults(), kImage, "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n"},
        {"a header only", defaults(), word(0xA5A5A5A5), ""},
        {"a shift count checks no header", shifted, "ab" + word(1) + word(7) + word(8),
         "{0x00000007,[0x00000008]},\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = dump(row.settings, row.image);
        EXPECT_EQ(r.status, ORVANE_OK);
        EXPECT_EQ(r.bytes, row.text);
        // An empty result has a null pointer even though the status is ORVANE_OK, so a caller must
        // judge success by the status and not by the pointer.
        EXPECT_EQ(r.data_null, row.text.empty());
    }
}

TEST(Library, EveryStatusLeavesNoBytes) {
    orvane_settings far = defaults();
    // One over the limit. Compile refuses it below, while the dump accepts the same settings in a
    // row of the table.
    far.shift_count = 65536;
    orvane_settings other = defaults();
    other.header_id = 0x0000AA55;
    const orvane_settings s = defaults();
    orvane_bytes out{};
    // Passes no callback, so these refusals must work when nobody listens for the message.
    const auto compile_status = [&](const orvane_settings* settings, const void* text, std::size_t size,
                                    orvane_bytes* into) {
        return orvane_compile(settings, text, size, into, nullptr, nullptr);
    };
    EXPECT_EQ(compile_status(nullptr, "", 0, &out), ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(compile_status(&s, "", 0, nullptr), ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(compile_status(&s, nullptr, 1, &out), ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(compile_status(&far, "", 0, &out), ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(orvane_dump(nullptr, "", 0, &out, nullptr, nullptr), ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(orvane_dump(&s, "", 0, nullptr, nullptr, nullptr), ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(orvane_dump(&s, nullptr, 8, &out, nullptr, nullptr), ORVANE_BAD_ARGUMENT);

    // The size limit is tried on both sides: 20481 bytes are too large for either call, and a text
    // padded with spaces to exactly 20480 still compiles.
    const struct {
        const char* name;
        bool compile;
        orvane_settings settings;
        std::string input;
        orvane_status status;
    } rows[] = {
        {"a text over 20480 bytes", true, s, std::string(20481, ' '), ORVANE_TOO_LARGE},
        {"an image over 20480 bytes", false, s, kImage + std::string(20481 - kImage.size(), '\0'), ORVANE_TOO_LARGE},
        {"a syntax error", true, s, "{0x1 [0x2]};", ORVANE_REFUSED},
        {"a value that is no number", true, s, "{5x1,[2]};", ORVANE_REFUSED},
        {"a third value", true, s, "{1,2,[3]};", ORVANE_REFUSED},
        {"an entry without field 1", true, s, "{1,};", ORVANE_REFUSED},
        {"a text that ends in an entry", true, s, "{1,[2]", ORVANE_REFUSED},
        {"a header ID that does not match", false, other, kImage, ORVANE_REFUSED},
        {"a short image", false, s, "\xA5\xA5", ORVANE_REFUSED},
        {"the empty image", false, s, "", ORVANE_REFUSED},
        {"a shift count over 65535 for the dump", false, far, kImage, ORVANE_OK},
        {"20480 bytes of text", true, s, kEntry + std::string(20480 - kEntry.size(), ' '), ORVANE_OK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = row.compile ? compile(row.settings, row.input) : dump(row.settings, row.input);
        EXPECT_EQ(r.status, row.status);
        // The helpers start with junk in the output, so these checks prove that a refusal clears
        // it and does not just leave it untouched.
        if (r.status != ORVANE_OK) {
            EXPECT_TRUE(r.data_null);
            EXPECT_EQ(r.bytes, "");
        }
    }
}

TEST(Library, BytesFreeIsSafeTwiceAndOnNull) {
    const orvane_settings s = defaults();
    orvane_bytes out{};
    // Null with size 0 is the empty text, which still gives an image of header and closing word,
    // so there is a real buffer to free.
    ASSERT_EQ(orvane_compile(&s, nullptr, 0, &out, nullptr, nullptr), ORVANE_OK);
    orvane_bytes_free(&out);
    // The free resets both fields, which is what lets the second call on the same struct find
    // nothing to release.
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.size, 0u);
    orvane_bytes_free(&out);
    orvane_bytes_free(nullptr);
}

TEST(Library, TextDiagnosticsPointIntoTheBytesGiven) {
    // Line 2 comes after a CR LF: the text's column, the stored byte; the place
    // is where the missing ',' goes, right after field 0.
    const Result missing_comma = compile(defaults(), "{0x10,[0x12]},\r\n{0x1F [0x2]};");
    ASSERT_EQ(missing_comma.status, ORVANE_REFUSED);
    ASSERT_EQ(missing_comma.told.size(), 2u);
    const Told& error = missing_comma.told[0];
    EXPECT_EQ(error.severity, ORVANE_ERROR);
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, 6u);
    EXPECT_EQ(error.offset, 21u);
    EXPECT_EQ(error.trace, 13);
    EXPECT_NE(error.message.find("add the missing ','"), std::string::npos) << error.message;
    // The note that follows the error points at the start of the entry it belongs to, the '{' at
    // byte 16.
    const Told& note = missing_comma.told[1];
    EXPECT_EQ(note.severity, ORVANE_NOTE);
    EXPECT_EQ(note.line, 2u);
    EXPECT_EQ(note.column, 1u);
    EXPECT_EQ(note.offset, 16u);

    const struct {
        const char* name;
        std::string text;
        orvane_status status;
        orvane_severity severity;
        std::size_t line, column, offset;
        int trace;
    } rows[] = {
        {"a value refused at its first foreign character", "{1,[2]},\r\n\r\n{5x1,[2]};", ORVANE_REFUSED, ORVANE_ERROR,
         3, 3, 14, -1},
        {"a wide value", "{0x10,[0x123456789]};", ORVANE_OK, ORVANE_WARNING, 1, 8, 7, -1},
        {"a tab between entries", "{1,[2]},\t{3,[4]};", ORVANE_REFUSED, ORVANE_ERROR, 1, 9, 8, 1},
        {"the end after a comment: the ',' that promised more", "{1,[2]}, # more to come", ORVANE_REFUSED, ORVANE_ERROR,
         1, 8, 7, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = compile(defaults(), row.text);
        EXPECT_EQ(r.status, row.status);
        // Only the first diagnostic is compared; a row may bring more after it.
        ASSERT_FALSE(r.told.empty());
        EXPECT_EQ(r.told[0].severity, row.severity);
        EXPECT_EQ(r.told[0].line, row.line);
        EXPECT_EQ(r.told[0].column, row.column);
        EXPECT_EQ(r.told[0].offset, row.offset);
        EXPECT_EQ(r.told[0].trace, row.trace);
    }
}

TEST(Library, ImageDiagnosticsNameTheByte) {
    orvane_settings other = defaults();
    other.header_id = 0x0000AA55;
    const Result mismatch = dump(other, kImage);
    // An image has no lines, so line and column stay 0 and the offset alone gives the place, here
    // byte 0, where the header starts.
    ASSERT_EQ(mismatch.told.size(), 2u);  // the fix, then a note with the bytes read
    EXPECT_EQ(mismatch.told[0].severity, ORVANE_ERROR);
    EXPECT_EQ(mismatch.told[0].line, 0u);
    EXPECT_EQ(mismatch.told[0].column, 0u);
    EXPECT_EQ(mismatch.told[0].offset, 0u);
    EXPECT_EQ(mismatch.told[0].trace, -1);

    // Two entries and three bytes more: the dump reads the entries and stops
    // at byte 20.
    const Result ragged = dump(defaults(), image_of({0xA5A5A5A5, 1, 2, 3, 4}) + "xyz");
    EXPECT_EQ(ragged.status, ORVANE_OK);
    // Leftover bytes that do not fill an entry bring a warning and no refusal; the offset is the
    // first of them, after five words of 4 bytes.
    ASSERT_EQ(ragged.told.size(), 1u);
    EXPECT_EQ(ragged.told[0].severity, ORVANE_WARNING);
    EXPECT_EQ(ragged.told[0].offset, 20u);

    // Shift bytes that run past the image: the diagnostics name its end.
    orvane_settings far = defaults();
    far.shift_count = 65535;
    // The count of 65535 goes far past the 13 bytes. The offset is held at the image's end, and
    // the dump still succeeds.
    const Result short_image = dump(far, std::string(13, 'x'));
    EXPECT_EQ(short_image.status, ORVANE_OK);
    ASSERT_EQ(short_image.told.size(), 2u);
    for (const Told& told : short_image.told) EXPECT_EQ(told.offset, 13u) << told.message;
}

TEST(Library, NoCallbackGivesTheSameBytesAndStatus) {
    // One text of each outcome: accepted, refused, accepted with a comment and a CR LF, and
    // accepted with a warning for a wide value.
    const std::string texts[] = {kEntry, "{0x1 [0x2]};", "# c\r\n{1,[2]},{3,[4]};", "{0x10,[0x123456789]};"};
    const orvane_settings s = defaults();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Result told = compile(s, text);
        orvane_bytes quiet{};
        // The run with a callback is the reference. Leaving the callback out may silence the
        // messages but must not change the status or a byte of the output.
        EXPECT_EQ(orvane_compile(&s, text.data(), text.size(), &quiet, nullptr, nullptr), told.status);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(quiet.data), quiet.size), told.bytes);
        orvane_bytes_free(&quiet);
    }
}

}  // namespace
