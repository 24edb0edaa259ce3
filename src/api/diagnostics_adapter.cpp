#include "api/diagnostics_adapter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include <thread>
#endif

#include "base/diagnostics.h"
#include "config/comments.h"
#include "image/explain.h"
#include "image/layout.h"

namespace orvane::api {
namespace {

// The input's name in the explanations: a byte no console line begins with, so
// a line that begins with it and a colon is an explanation.
constexpr const char* kMark = "\x1F";

// A stream whose bytes stay in memory, read once it is finished. Where the host
// has no memory stream, the stream is a pipe that a thread of our own drains
// into memory as it fills.
class Capture {
public:
    Capture() {
#if defined(_WIN32)
        int ends[2];
        if (_pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT) != 0) throw std::bad_alloc();
        stream_ = _fdopen(ends[1], "wb");
        if (stream_ == nullptr) {
            _close(ends[0]);
            _close(ends[1]);
            throw std::bad_alloc();
        }
        const int from = ends[0];
        drain_ = std::thread([this, from] {
            char block[4096];
            for (int got; (got = _read(from, block, sizeof block)) > 0;)
                copy_.append(block, static_cast<std::size_t>(got));
            _close(from);
        });
#else
        stream_ = open_memstream(&data_, &size_);
        if (stream_ == nullptr) throw std::bad_alloc();
#endif
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture() {
        close();
        std::free(data_);
    }

    std::FILE* stream() const { return stream_; }

    // Everything written; the stream takes no more.
    std::string_view finish() {
        close();
#if defined(_WIN32)
        return copy_;
#else
        return {data_, size_};
#endif
    }

private:
    void close() {
        if (stream_ == nullptr) return;
        std::fclose(stream_);
        stream_ = nullptr;
#if defined(_WIN32)
        drain_.join();
#endif
    }

    std::FILE* stream_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
#if defined(_WIN32)
    std::thread drain_;
    std::string copy_;
#endif
};

// The next line of `text` from `at` on, without its line end; moves `at` past it.
std::string_view next_line(std::string_view text, std::size_t& at) {
    const std::size_t end = text.find('\n', at);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    const std::string_view line = text.substr(at, stop - at);
    at = stop == text.size() ? stop : stop + 1;
    return line;
}

// Reads the decimal number at the start of `text`, and moves past it.
bool take_number(std::string_view& text, std::size_t& number) {
    std::size_t k = 0;
    number = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') number = number * 10 + (text[k++] - '0');
    text.remove_prefix(k);
    return k != 0;
}

bool take_word(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

constexpr struct {
    std::string_view word;
    orvane_severity severity;
} kSeverities[] = {{"error: ", ORVANE_ERROR}, {"warning: ", ORVANE_WARNING}, {"note: ", ORVANE_NOTE}};

// Where a finding of the text stands, in the text as given.
struct TextPlaces {
    const TextInput& text;
    const std::uint8_t* characters;  // as explained: before the comments are blanked
    std::uint32_t length;

    std::size_t offset(std::size_t line, std::size_t column) const {
        std::size_t position = 0;
        for (std::size_t seen = 1; seen < line && position < length; ++position) {
            if (characters[position] == '\n') ++seen;
        }
        position += column > 0 ? column - 1 : 0;
        return text.offset_of(position < length ? position : length);
    }
};

// Turns what the core told into diagnostics and hands each to the reporter.
class Reader {
public:
    explicit Reader(const Reporter& reporter) : reporter_(reporter) {}

    // `places` null: an image's findings, all about the byte `image_offset`.
    void read(std::string_view told, const TextPlaces* places, std::size_t image_offset = 0) {
        std::size_t at = 0;
        while (at < told.size()) {
            std::string_view line = next_line(told, at);
            if (trace_line(line, told, at)) continue;
            if (!take_word(line, kMark) || !take_word(line, ":")) {
                trace_ = -1;  // a console line of its own ends what a trace explains
                continue;
            }
            orvane_diagnostic d{ORVANE_ERROR, 0, 0, image_offset, -1, nullptr};
            const bool placed = take_number(line, d.line) && take_word(line, ":") && take_number(line, d.column) &&
                                take_word(line, ":");
            if (placed) {
                static_cast<void>(next_line(told, at));  // the source line
                static_cast<void>(next_line(told, at));  // the caret under the column
                if (places != nullptr) d.offset = places->offset(d.line, d.column);
            }
            take_word(line, " ");
            for (const auto& severity : kSeverities) {
                if (take_word(line, severity.word)) d.severity = severity.severity;
            }
            if (places == nullptr) d.line = d.column = 0;
            d.trace = trace_;
            message_.assign(line);
            d.message = message_.c_str();
            reporter_.fn(reporter_.context, &d);
        }
    }

private:
    // ">N>i=..., tmp=..." and the line of the character after it, which ends
    // one line later when that character is a line break.
    bool trace_line(std::string_view line, std::string_view told, std::size_t& at) {
        std::size_t number = 0;
        if (!take_word(line, ">") || !take_number(line, number) || !take_word(line, ">i=")) return false;
        trace_ = static_cast<int>(number);
        const std::string_view shown = next_line(told, at);
        if (shown.size() >= 2 && shown.substr(shown.size() - 2) == "('") static_cast<void>(next_line(told, at));
        return true;
    }

    const Reporter& reporter_;
    int trace_ = -1;
    std::string message_;
};

}  // namespace

bool compile_reported(const ImageSettings& settings, TextInput& text, MemorySink& image, const Reporter& reporter) {
    Capture told;
    if (reporter.fn == nullptr) {
        blank_comments(text.characters(), kLoadLimit);
        return compile_config(settings, text.view(), image, told.stream());
    }
    Diagnostics explain(told.stream(), told.stream());
    // The explanations show the text with its comments, as the command's do.
    explain.set_source(kMark, text.characters(), text.length());
    const std::vector<std::uint8_t> shown(text.characters(), text.characters() + text.length());
    blank_comments(text.characters(), kLoadLimit);
    const bool accepted = compile_config(settings, text.view(), image, told.stream(), {.explain = &explain});
    const TextPlaces places{text, shown.data(), text.length()};
    Reader(reporter).read(told.finish(), &places);
    return accepted;
}

namespace {

// One of the image's explanations, all of whose diagnostics are about the byte `offset`.
template <typename Explain>
void explain_image(const Reporter& reporter, ImageView image, std::uint64_t offset, Explain explain_it) {
    Capture told;
    Diagnostics explain(told.stream(), told.stream());
    explain.set_source(kMark, image.bytes, static_cast<std::uint32_t>(image.size));
    explain_it(&explain);
    Reader(reporter).read(told.finish(), nullptr, static_cast<std::size_t>(offset < image.size ? offset : image.size));
}

}  // namespace

bool dump_reported(ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID, std::vector<std::uint8_t>& text,
                   const Reporter& reporter) {
    const bool accepted = header_accepted(image, offset_u32, header_ID);
    if (reporter.fn != nullptr) {
        // In the command's order: the alignment at loading, then the header.
        if (!is_entry_aligned(image.size)) {
            // The byte where the last whole entry the dump can read ends.
            const std::uint64_t first_entry = std::uint64_t{offset_u32} + kHeaderSize;
            const std::uint64_t ragged = first_entry < image.size
                                             ? first_entry + (image.size - first_entry) / kEntrySize * kEntrySize
                                             : image.size;
            explain_image(reporter, image, ragged,
                          [&](Diagnostics* explain) { explain_alignment(explain, image, offset_u32, header_ID); });
        }
        if (accepted) {
            explain_image(reporter, image, offset_u32,
                          [&](Diagnostics* explain) { warn_unchecked_header(explain, image, offset_u32, header_ID); });
        } else {
            explain_image(reporter, image, 0,
                          [&](Diagnostics* explain) { explain_header_mismatch(explain, image, header_ID); });
        }
    }
    text.clear();
    if (!accepted) return false;
    text.resize(dump_capacity(image, offset_u32));
    text.resize(dump_into(image, offset_u32, text.data()));
    return true;
}

}  // namespace orvane::api
