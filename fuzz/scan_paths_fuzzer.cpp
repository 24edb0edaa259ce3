// The scan's fast paths against its reference: comment blanking as the command
// does it, then the scan with a recording listener and the whole compilation,
// each once with ScanPaths::fast and once with ScanPaths::reference. Both must
// give the same events (a value read in one step counts as its characters and
// a value end), the same console text, verdict and image bytes. The
// compilation runs once more on each path with explanations on: the image and
// console stay the same, and both paths explain byte for byte alike. A value
// the scan hands over already read must be what number reading gives for it.
//
// Input: one settings byte, then the text as loading delivers it (the seeds of
// config_text_fuzzer fit).
//   bits 0-4: shift count 0..31;  bit 5: shift count 65535 instead
//   bit 6:    header ID 0x0000AA55 instead of 0xA5A5A5A5
//   bit 7:    fill byte 0x00 instead of 0xFF
//   for the recording listener, which asks to stop the scan at one event:
//   bits 0-2: at that value end (1 = the first), 0 never;  bits 3-4: at that entry end
//   (1 = the first), 0 never

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/diagnostics.h"
#include "base/numbers.h"
#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

// Everything printed to it, once closed.
class MemoryConsole {
public:
    MemoryConsole() : file_(open_memstream(&data_, &size_)) { require(file_ != nullptr, "a memory console opens"); }
    ~MemoryConsole() {
        if (file_ != nullptr) std::fclose(file_);
        std::free(data_);
    }
    MemoryConsole(const MemoryConsole&) = delete;
    MemoryConsole& operator=(const MemoryConsole&) = delete;

    std::FILE* file() { return file_; }
    std::string text() {
        std::fclose(file_);
        file_ = nullptr;
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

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

Scanned scan(TextView text, std::uint8_t control, ScanPaths paths) {
    Recorder recorder(control & 0x07, (control >> 3) & 0x03);
    MemoryConsole console;
    const ScanResult result = scan_config(text, recorder, console.file(), {.paths = paths});
    return {recorder.events, console.text(), result};
}

struct CompiledImage {
    Bytes image;
    std::string console;
    bool accepted;
};

CompiledImage compile(const ImageSettings& settings, TextView text, ScanPaths paths) {
    MemorySink image;
    MemoryConsole console;
    const bool accepted = compile_config(settings, text, image, console.file(), {.paths = paths});
    return {image.bytes(), console.text(), accepted};
}

struct ExplainedImage {
    CompiledImage compiled;
    std::string errors;
};

// As the command does it: the source is the text as loaded, before its
// comments are blanked.
ExplainedImage compile_explained(const ImageSettings& settings, TextView text, const Bytes& source, ScanPaths paths) {
    MemorySink image;
    MemoryConsole console;
    MemoryConsole errors;
    Diagnostics explain(console.file(), errors.file());
    explain.set_source("cfg.txt", source.data(), static_cast<std::uint32_t>(source.size()));
    const bool accepted = compile_config(settings, text, image, console.file(), {.paths = paths, .explain = &explain});
    return {{image.bytes(), console.text(), accepted}, errors.text()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    std::size_t length = size - 1;
    if (length > kLoadLimit) length = kLoadLimit;  // loading refuses larger files

    LoadBuffer buffer;
    fill_load_buffer(buffer, data + 1, length, static_cast<std::uint32_t>(length));
    const Bytes source(buffer.bytes.begin(), buffer.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    blank_comments(buffer.bytes.data(), kLoadLimit);
    const TextView text{buffer.bytes.data(), buffer.file_size};

    const Scanned fast = scan(text, control, ScanPaths::fast);
    const Scanned reference = scan(text, control, ScanPaths::reference);
    require(fast.events == reference.events, "both paths raise the same events");
    require(fast.console == reference.console, "both paths print the same traces");
    require(fast.result.syntax_ok == reference.result.syntax_ok && fast.result.stopped == reference.result.stopped,
            "both paths give the same verdict");

    const ImageSettings settings = settings_from(control);
    const CompiledImage fast_image = compile(settings, text, ScanPaths::fast);
    const CompiledImage reference_image = compile(settings, text, ScanPaths::reference);
    require(fast_image.image == reference_image.image, "both paths compile the same image");
    require(fast_image.console == reference_image.console, "both paths compile with the same messages");
    require(fast_image.accepted == reference_image.accepted, "both paths accept the same texts");

    const ExplainedImage fast_explained = compile_explained(settings, text, source, ScanPaths::fast);
    const ExplainedImage reference_explained = compile_explained(settings, text, source, ScanPaths::reference);
    require(fast_explained.errors == reference_explained.errors, "both paths explain alike");
    require(fast_explained.compiled.image == fast_image.image &&
                fast_explained.compiled.console == fast_image.console &&
                fast_explained.compiled.accepted == fast_image.accepted,
            "explanations change neither the image nor the console");
    require(reference_explained.compiled.image == fast_image.image &&
                reference_explained.compiled.console == fast_image.console,
            "explanations change neither the image nor the console on the reference path");
    return 0;
}
