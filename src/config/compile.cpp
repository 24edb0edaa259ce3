#include "config/compile.h"

#include <array>
#include <cstring>

#include "base/limits.h"
#include "base/numbers.h"
#include "image/layout.h"

namespace orvane {
namespace {

void write_word(ByteSink& image, std::uint32_t word) {
    std::uint8_t bytes[kWordSize];
    write_le32(word, bytes);
    image.write(bytes, kWordSize);
}

void write_shift_bytes(ByteSink& image, std::uint32_t count, std::uint8_t fill) {
    std::uint8_t chunk[1024];
    std::memset(chunk, fill, sizeof chunk);
    while (count > 0) {
        const std::uint32_t part = count < sizeof chunk ? count : static_cast<std::uint32_t>(sizeof chunk);
        image.write(chunk, part);
        count -= part;
    }
}

// Collects the characters of each value and writes the value at its value end.
class Compiler final : public ScanEvents {
public:
    Compiler(ByteSink& image, std::FILE* console) : image_(image), console_(console) {}

    bool refused() const { return refused_; }

    // Hands the words not yet written to the image; due before anything else is
    // written after the scan.
    void flush_words() {
        image_.write(words_.data(), words_used_);
        words_used_ = 0;
    }

    void entry_start(std::int32_t position) override {
        token_len_ = 0;
        field_index_ = 0;
        entry_position_ = position;
    }

    void bracket_open() override { token_len_ = 0; }

    void token_char(std::uint8_t c) override {
        // A token is never longer than the text, which the buffer can hold whole.
        if (token_len_ < kLoadLimit) str_buf_[token_len_++] = static_cast<char>(c);
    }

    void token_chars(const std::uint8_t* chars, std::size_t count) override {
        const std::size_t room = kLoadLimit - token_len_;
        const std::size_t taken = count < room ? count : room;
        std::memcpy(str_buf_.data() + token_len_, chars, taken);
        token_len_ += static_cast<std::uint32_t>(taken);
    }

    bool value_end() override {
        str_buf_[token_len_] = '\0';
        std::uint32_t tmp_u32 = 0;
        switch (read_number(str_buf_.data(), tmp_u32)) {
            case NumberRead::hex_refused: return refuse("It isn't a Hex(%s).\n");
            case NumberRead::decimal_refused: return refuse("It isn't a Dec(%s).\n");
            case NumberRead::ok: break;
        }
        return take_value(tmp_u32);
    }

    // The scan has read the number already; when it is the whole token, the
    // characters need not be collected and read again.
    bool number_end(const std::uint8_t* chars, std::size_t count, std::uint32_t value) override {
        if (token_len_ == 0) return take_value(value);
        token_chars(chars, count);
        return value_end();
    }

    // The entry's events one by one would end here: both values written, no
    // token left, and entry_end passes with both fields there.
    bool whole_entry(std::int32_t position, const Number& field0, const Number& field1) override {
        entry_position_ = position;
        token_len_ = 0;
        field_index_ = 2;
        const std::size_t used = words_used_;
        write_le32(field0.value, words_.data() + used);
        write_le32(field1.value, words_.data() + used + kWordSize);
        words_used_ = used + kEntrySize;
        keep_room();
        return false;
    }

    // An entry with field 0 alone would drop a value and shift every later entry.
    bool entry_end() override {
        if (field_index_ != 1) return false;
        std::fprintf(console_, "The entry at %d has no field 1.\n", static_cast<int>(entry_position_));
        refused_ = true;
        return true;
    }

    void text_ended_in_entry() override {
        std::fprintf(console_, "The entry at %d is not closed.\n", static_cast<int>(entry_position_));
        refused_ = true;
    }

private:
    // Writes the value of the token that ended; gives true to stop the scan.
    bool take_value(std::uint32_t value) {
        put_word(value);
        if (field_index_ < 2) {
            ++field_index_;
            token_len_ = 0;
            return false;
        }
        std::fprintf(console_, "No supported this field %d.\n", field_index_);
        refused_ = true;
        return true;
    }

    // The values' words gather in a small block on their way to the image: one
    // write per block instead of one per value. The block always has room for
    // a whole entry, so a value is written before anything is tested.
    void put_word(std::uint32_t word) {
        write_le32(word, words_.data() + words_used_);
        words_used_ += kWordSize;
        keep_room();
    }

    void keep_room() {
        if (words_used_ + kEntrySize > words_.size()) flush_words();
    }

    bool refuse(const char* message) {
        std::fprintf(console_, message, str_buf_.data());
        refused_ = true;
        return true;
    }

    ByteSink& image_;
    std::FILE* console_;
    std::array<char, kLoadLimit + 1> str_buf_;  // read only up to the NUL that value_end puts
    std::uint32_t token_len_ = 0;
    int field_index_ = 0;
    std::int32_t entry_position_ = 0;
    bool refused_ = false;
    std::array<std::uint8_t, 64 * kWordSize> words_;  // written up to words_used_
    std::size_t words_used_ = 0;
};

}  // namespace

bool compile_config(const ImageSettings& settings, TextView text, ByteSink& image, std::FILE* console,
                    ScanPaths paths) {
    write_shift_bytes(image, settings.offset_u32, settings.fill_byte);
    write_word(image, settings.header_ID);
    Compiler compiler(image, console);
    const ScanResult scan = scan_config(text, compiler, console, paths);
    compiler.flush_words();
    write_word(image, kEndMarker);
    return scan.syntax_ok && !compiler.refused();
}

}  // namespace orvane
