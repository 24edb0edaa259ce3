// The scan's fast paths against its reference: text mode and comment blanking
// as the compilation does them, then the scan with a recording listener and the whole compilation,
// each with ScanPaths::fast (the best vectors the host runs), ScanPaths::sse2,
// ScanPaths::scalar (the same fast paths without vectors) and
// ScanPaths::reference. All must give the same events (a value read in one
// step counts as its characters and a value end), the same console text,
// verdict and image bytes, and with explanations on the same explanations,
// record for record; explanations change neither the image nor the console. A
// value the scan hands over already read must be what number reading gives
// for it.
//
// Input: one settings byte, then the bytes of a text file as stored (the seeds
// of config_text_fuzzer fit).
//   bits 0-4: shift count 0..31;  bit 5: shift count 65535 instead
//   bit 6:    header ID 0x0000AA55 instead of 0xA5A5A5A5
//   bit 7:    fill byte 0x00 instead of 0xFF
//   for the recording listener, which asks to stop the scan at one event:
//   bits 0-2: at that value end (1 = the first), 0 never;  bits 3-4: at that entry end
//   (1 = the first), 0 never

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/numbers.h"
#include "base/text_mode.h"
#include "config/comments.h"
#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

// Every event as text, a token character as itself. Token runs and whole
// entries arrive through the defaults of ScanEvents, one event at a time.
class Recorder final : public ScanEvents {
public:
    Recorder(int stop_at_value, int stop_at_entry) : stop_at_value_(stop_at_value), stop_at_entry_(stop_at_entry) {}

    std::string events;

    void entry_start(std::int32_t position) override { events += "<S" + std::to_string(position) + ">"; }
    void bracket_open() override { events += "<B>"; }
    void token_char(std::uint8_t c) override { events += static_cast<char>(c); }
    bool value_end() override {
        events += "<V>";
        return ++values_ == stop_at_value_;
    }
    bool number_end(const std::uint8_t* chars, std::size_t count, std::uint32_t value) override {
        const std::string token(chars, chars + count);
        std::uint32_t read = 0;
        require(read_number(token.c_str(), read) == NumberRead::ok && read == value,
                "a value read by the scan is what number reading gives for its characters");
        return ScanEvents::number_end(chars, count, value);
    }
    bool entry_end() override {
        events += "<E>";
        return ++entries_ == stop_at_entry_;
    }
    void text_ended_in_entry() override { events += "<U>"; }

private:
    int stop_at_value_;
    int stop_at_entry_;
    int values_ = 0;
    int entries_ = 0;
};

struct Scanned {
    std::string events;
    std::string console;
    ScanResult result;
};

std::string console_of(const Messages& messages) {
    std::string text;
    for (const Message& message : messages) {
        if (message.subject == Subject::console) text += message.text;
    }
    return text;
}

Scanned scan(TextView text, std::uint8_t control, ScanPaths paths) {
    Recorder recorder(control & 0x07, (control >> 3) & 0x03);
    Messages messages;
    Diagnostics log(messages, false);
    const ScanResult result = scan_config(text, recorder, log, paths);
    return {recorder.events, console_of(messages), result};
}

// The records both paths must agree on: every one, in order, with its place,
// byte offset and words.
bool same_records(const Messages& a, const Messages& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Message& x, const Message& y) {
        return x.subject == y.subject && x.severity == y.severity && x.trace == y.trace && x.line == y.line &&
               x.column == y.column && x.offset == y.offset && x.file == y.file && x.text == y.text;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    std::size_t length = size - 1;
    if (length > kLoadLimit) length = kLoadLimit;  // loading refuses larger files

    // The characters as the compilation hands them to the scan.
    Bytes chars(length + 1, 0);
    text_mode(data + 1, length, chars.data());
    blank_comments(chars.data(), chars.size());
    const TextView text{chars.data(), static_cast<std::uint32_t>(length)};

    const Scanned reference = scan(text, control, ScanPaths::reference);
    for (const ScanPaths paths : {ScanPaths::fast, ScanPaths::sse2, ScanPaths::scalar}) {
        const Scanned fast = scan(text, control, paths);
        require(fast.events == reference.events, "the paths raise the same events");
        require(fast.console == reference.console, "the paths print the same traces");
        require(fast.result.syntax_ok == reference.result.syntax_ok && fast.result.stopped == reference.result.stopped,
                "the paths give the same verdict");
    }

    const ImageSettings settings = settings_from(control);
    std::string plain_console;
    Bytes plain_image;
    for (const bool explain : {false, true}) {
        const CompiledText reference_image =
            compile_text(settings, data + 1, length, {.paths = ScanPaths::reference, .explain = explain});
        for (const ScanPaths paths : {ScanPaths::fast, ScanPaths::sse2, ScanPaths::scalar}) {
            const CompiledText fast_image =
                compile_text(settings, data + 1, length, {.paths = paths, .explain = explain});
            require(fast_image.image == reference_image.image, "the paths compile the same image");
            require(same_records(fast_image.messages, reference_image.messages),
                    explain ? "the paths explain alike" : "the paths compile with the same messages");
            require(fast_image.accepted == reference_image.accepted, "the paths accept the same texts");
        }
        if (!explain) {
            plain_console = console_of(reference_image.messages);
            plain_image = reference_image.image;
        } else {
            require(console_of(reference_image.messages) == plain_console && reference_image.image == plain_image,
                    "explanations change neither the image nor the console");
        }
    }
    return 0;
}
