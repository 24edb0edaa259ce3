#include "config/compile.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "base/limits.h"
#include "base/numbers.h"
#include "base/text_mode.h"
#include "config/bulk_lines.h"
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
    Compiler(WordSink& words, Diagnostics& log, TextView text, std::vector<std::uint32_t>* entry_starts)
        : words_(words), first_word_(words.next), log_(log), text_(text), entry_starts_(entry_starts) {}

    bool refused() const { return refused_; }

    // The length of the values' words written so far.
    std::size_t words_used() const { return static_cast<std::size_t>(words_.next - first_word_); }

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

    void token_char(std::int32_t position, std::uint8_t c) override {
        if (token_len_ == 0) token_at_ = position;
        // A token is never longer than the text, which the buffer can hold whole.
        if (token_len_ < kLoadLimit) str_buf_[token_len_++] = static_cast<char>(c);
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
            end_word_entry_ = static_cast<std::int64_t>(words_used() / kEntrySize);
            end_word_at_ = token_at_ >= 0 ? token_at_ : entry_position_;
        }
        words_.put(value);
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

    bool refuse(const char* message, bool hex) {
        log_.console(message, str_buf_.data());
        // A value after field 0 that no '[' began ends at a ',': another value follows.
        explain_value_refused(log_, text_, token_at_, str_buf_.data(), hex, field_index_ > 0 && !in_brackets_);
        refused_ = true;
        return true;
    }

    WordSink& words_;
    const std::uint8_t* first_word_;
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
                    std::vector<std::uint32_t>* entry_starts, const Kernels& kernels) {
    Translation result;
    // The characters as text mode delivers them, then zeros up to and
    // including the position of the file's size, as the scan reads them.
    const auto size = static_cast<std::uint32_t>(text.size());
    const std::unique_ptr<std::uint8_t[]> chars(new std::uint8_t[size + 1]);
    LineRuns runs;
    const std::size_t count = read_text(text.data(), size, chars.get(), kernels, runs);
    std::memset(chars.get() + count, 0, size + 1 - count);
    Diagnostics log(result.messages, explain);
    if (log.on()) {
        result.source.assign(chars.get(), chars.get() + count);
        log.set_source(result.source, OffsetMap(collapsed_line_ends(text.data(), size)));
    }
    if (runs.comments()) blank_comments(chars.get(), size + 1);

    result.bytes = OwnedBytes(image_capacity(settings, size));
    std::uint8_t* const image = result.bytes.data();
    std::memset(image, settings.fill_byte, settings.offset_u32);
    write_le32(settings.header_ID, image + settings.offset_u32);
    WordSink words{image + settings.offset_u32 + kHeaderSize};
    Compiler compiler(words, log, {chars.get(), size}, entry_starts);
    if (log.on()) warn_if_nul_start(log, {chars.get(), size});
    // Explanations name each entry's places, which the bulk path does not know;
    // where each entry begins it tells.
    const BulkPath bulk = log.on() ? BulkPath{} : BulkPath{&runs, &words, entry_starts};
    const ScanResult scan = scan_config({chars.get(), size}, compiler, log, bulk);
    const std::uint8_t* const values = image + settings.offset_u32 + kHeaderSize;
    const std::size_t values_size = compiler.words_used();
    // The end marker also closes a refused text's image: "tmp.1st" holds it.
    words.put(kEndMarker);
    result.bytes.set_size(static_cast<std::size_t>(words.next - image));
    result.verdict = scan.syntax_ok && !compiler.refused() ? Verdict::accepted : Verdict::refused;
    if (result.verdict == Verdict::accepted && log.on()) {
        warn_repeated_registers(log, values, compiler.field0_at());
        if (compiler.end_word_entry() >= 0) {
            warn_end_word_inside(log, compiler.end_word_at(), static_cast<std::size_t>(compiler.end_word_entry()),
                                 values, values_size);
        }
        if (values_size >= kEntrySize && read_le32(values + values_size - kEntrySize) == kEndMarker &&
            read_le32(values + values_size - kWordSize) == kEndMarker) {
            note_final_terminator(log, compiler.last_entry_at(), values_size == kEntrySize);
        }
    }
    return result;
}

}  // namespace orvane
