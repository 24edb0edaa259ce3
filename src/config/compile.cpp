#include "config/compile.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "base/limits.h"
#include "base/numbers.h"
#include "base/text_mode.h"
#include "config/comments.h"
#include "config/explain.h"
#include "config/repeats.h"
#include "image/layout.h"

namespace orvane {
namespace {

// Collects the characters of each value and writes the value at its value end.
class Compiler final : public ScanEvents {
public:
    // `words` has room for a word per character of `text`: every value ends at a
    // "," or "]" of its own, so no text holds more values than characters.
    Compiler(std::uint8_t* words, Diagnostics& log, TextView text, std::vector<std::uint32_t>* entry_starts)
        : words_(words), log_(log), text_(text), entry_starts_(entry_starts) {}

    bool refused() const { return refused_; }

    // The length of the values' words written so far.
    std::size_t words_used() const { return words_used_; }

    // With explanations on: the first entry that holds a word 0xFFFFFFFF (-1:
    // none), and where its value stands.
    std::int64_t end_word_entry() const { return end_word_entry_; }
    std::int32_t end_word_at() const { return end_word_at_; }
    // With explanations on: where each entry's field 0 stands.
    const std::vector<std::int32_t>& field0_at() const { return field0_at_; }

    // Where the last entry begun stands in the text.
    std::int32_t last_entry_at() const { return entry_position_; }

    void entry_start(std::int32_t position) override {
        token_len_ = 0;
        token_at_ = -1;
        field_index_ = 0;
        entry_position_ = position;
        in_brackets_ = false;
        if (entry_starts_ != nullptr) entry_starts_->push_back(static_cast<std::uint32_t>(position));
    }

    void bracket_open() override {
        token_len_ = 0;
        in_brackets_ = true;
    }

    void token_char(std::uint8_t c) override {
        // A token is never longer than the text, which the buffer can hold whole.
        if (token_len_ < kLoadLimit) str_buf_[token_len_++] = static_cast<char>(c);
    }

    void token_chars(const std::uint8_t* chars, std::size_t count) override {
        if (log_.on() && token_len_ == 0) token_at_ = position_of(chars);
        const std::size_t room = kLoadLimit - token_len_;
        const std::size_t taken = count < room ? count : room;
        std::memcpy(str_buf_.data() + token_len_, chars, taken);
        token_len_ += static_cast<std::uint32_t>(taken);
    }

    bool value_end() override {
        if (token_len_ == 0) token_at_ = -1;  // an empty value has no place of its own
        str_buf_[token_len_] = '\0';
        std::uint32_t tmp_u32 = 0;
        switch (read_number(str_buf_.data(), tmp_u32)) {
            case NumberRead::hex_refused: return refuse("It isn't a Hex(%s).\n", true);
            case NumberRead::decimal_refused: return refuse("It isn't a Dec(%s).\n", false);
            case NumberRead::ok: break;
        }
        warn_if_wide(log_, token_at_, str_buf_.data(), token_len_, tmp_u32);
        return take_value(tmp_u32);
    }

    // The scan has read the number already, and it is the whole token: the
    // characters need not be collected and read again.
    bool number_end(const std::uint8_t* chars, std::size_t count, std::uint32_t value) override {
        if (log_.on()) {
            token_at_ = position_of(chars);
            warn_if_wide(log_, token_at_, reinterpret_cast<const char*>(chars), count, value);
        }
        return take_value(value);
    }

    // The entry's events one by one would end here: both values written, no
    // token left, and entry_end passes with both fields there.
    bool whole_entry(std::int32_t position, const Number& field0, const Number& field1) override {
        entry_position_ = position;
        if (entry_starts_ != nullptr) entry_starts_->push_back(static_cast<std::uint32_t>(position));
        token_len_ = 0;
        field_index_ = 2;
        write_le32(field0.value, words_ + words_used_);
        write_le32(field1.value, words_ + words_used_ + kWordSize);
        words_used_ += kEntrySize;
        return false;
    }

    bool dump_lines(std::int32_t position, const std::uint8_t* /*line*/, const std::uint32_t* values,
                    std::size_t count) override {
        entry_position_ = position + static_cast<std::int32_t>((count - 1) * kDumpLineChars);
        if (entry_starts_ != nullptr) {
            for (std::size_t k = 0; k < count; ++k) {
                entry_starts_->push_back(static_cast<std::uint32_t>(position) +
                                         static_cast<std::uint32_t>(k * kDumpLineChars));
            }
        }
        token_len_ = 0;
        field_index_ = 2;
        write_le32_words(values, 2 * count, words_ + words_used_);
        words_used_ += kEntrySize * count;
        return false;
    }

    // An entry with field 0 alone would drop a value and shift every later entry.
    bool entry_end() override {
        if (field_index_ != 1) return false;
        log_.console("The entry at %d has no field 1.\n", static_cast<int>(entry_position_));
        explain_no_field_1(log_, text_, entry_position_, token_len_ != 0 ? token_at_ : -1);
        refused_ = true;
        return true;
    }

    void text_ended_in_entry() override {
        log_.console("The entry at %d is not closed.\n", static_cast<int>(entry_position_));
        explain_not_closed(log_, text_, entry_position_);
        refused_ = true;
    }

private:
    // Writes the value of the token that ended; gives true to stop the scan.
    bool take_value(std::uint32_t value) {
        if (log_.on() && field_index_ == 0) field0_at_.push_back(token_at_ >= 0 ? token_at_ : entry_position_);
        if (log_.on() && value == kEndMarker && end_word_entry_ < 0) {
            end_word_entry_ = static_cast<std::int64_t>(words_used_ / kEntrySize);
            end_word_at_ = token_at_ >= 0 ? token_at_ : entry_position_;
        }
        put_word(value);
        in_brackets_ = false;
        if (field_index_ < 2) {
            ++field_index_;
            token_len_ = 0;
            return false;
        }
        log_.console("No supported this field %d.\n", field_index_);
        explain_third_value(log_, text_, entry_position_, token_at_);
        refused_ = true;
        return true;
    }

    void put_word(std::uint32_t word) {
        write_le32(word, words_ + words_used_);
        words_used_ += kWordSize;
    }

    bool refuse(const char* message, bool hex) {
        log_.console(message, str_buf_.data());
        // A value after field 0 that no '[' began ends at a ',': another value follows.
        explain_value_refused(log_, text_, token_at_, str_buf_.data(), hex, field_index_ > 0 && !in_brackets_);
        refused_ = true;
        return true;
    }

    // The scan hands over token characters where they stand in the text.
    std::int32_t position_of(const std::uint8_t* chars) const {
        const std::less_equal<> at_or_before;  // a total order also for pointers into other arrays
        if (!at_or_before(text_.bytes, chars) || !at_or_before(chars, text_.bytes + text_.size)) return -1;
        return static_cast<std::int32_t>(chars - text_.bytes);
    }

    std::uint8_t* words_;  // written up to words_used_
    Diagnostics& log_;
    TextView text_;
    std::int32_t token_at_ = -1;                // where the current token's first character stands
    std::array<char, kLoadLimit + 1> str_buf_;  // read only up to the NUL that value_end puts
    std::uint32_t token_len_ = 0;
    int field_index_ = 0;
    bool in_brackets_ = false;  // a '[' began the value being collected
    std::int32_t entry_position_ = 0;
    std::vector<std::uint32_t>* entry_starts_;  // where each entry's "{" stands, when asked
    bool refused_ = false;
    std::size_t words_used_ = 0;
    std::int64_t end_word_entry_ = -1;
    std::int32_t end_word_at_ = 0;
    std::vector<std::int32_t> field0_at_;
};

// The most bytes the image of a text of `text_size` bytes can take: the shift
// bytes, the header ID, a word per byte of text (every value ends at a "," or
// "]" of its own) and the end marker.
std::size_t image_capacity(const ImageSettings& settings, std::size_t text_size) {
    return settings.offset_u32 + kHeaderSize + kWordSize * text_size + kWordSize;
}

}  // namespace

Translation compile(const ImageSettings& settings, std::span<const std::uint8_t> text, bool explain,
                    std::vector<std::uint32_t>* entry_starts, ScanPaths paths) {
    Translation result;
    // The characters as text mode delivers them, then zeros up to and
    // including the position of the file's size, as the scan reads them.
    const auto size = static_cast<std::uint32_t>(text.size());
    const std::unique_ptr<std::uint8_t[]> chars(new std::uint8_t[size + 1]);
    const std::size_t count = text_mode(text.data(), size, chars.get());
    std::memset(chars.get() + count, 0, size + 1 - count);
    Diagnostics log(result.messages, explain);
    if (log.on()) {
        result.source.assign(chars.get(), chars.get() + count);
        log.set_source(result.source, OffsetMap(collapsed_line_ends(text.data(), size)));
    }
    blank_comments(chars.get(), size + 1);

    result.bytes = OwnedBytes(image_capacity(settings, size));
    std::uint8_t* const image = result.bytes.data();
    std::uint8_t* out = image;
    std::memset(out, settings.fill_byte, settings.offset_u32);
    out += settings.offset_u32;
    write_le32(settings.header_ID, out);
    out += kWordSize;
    Compiler compiler(out, log, {chars.get(), size}, entry_starts);
    if (log.on()) warn_if_nul_start(log, {chars.get(), size});
    const ScanResult scan = scan_config({chars.get(), size}, compiler, log, paths);
    out += compiler.words_used();
    // The end marker also closes a refused text's image: "tmp.1st" holds it.
    write_le32(kEndMarker, out);
    out += kWordSize;
    result.bytes.set_size(static_cast<std::size_t>(out - image));
    result.verdict = scan.syntax_ok && !compiler.refused() ? Verdict::accepted : Verdict::refused;
    if (result.verdict == Verdict::accepted && log.on()) {
        const std::uint8_t* words = out - kWordSize - compiler.words_used();
        warn_repeated_registers(log, words, compiler.field0_at());
        if (compiler.end_word_entry() >= 0) {
            warn_end_word_inside(log, compiler.end_word_at(), static_cast<std::size_t>(compiler.end_word_entry()),
                                 words, compiler.words_used());
        }
        if (compiler.words_used() >= kEntrySize && read_le32(out - kWordSize - kEntrySize) == kEndMarker &&
            read_le32(out - kWordSize - kWordSize) == kEndMarker) {
            note_final_terminator(log, compiler.last_entry_at(), compiler.words_used() == kEntrySize);
        }
    }
    return result;
}

}  // namespace orvane
