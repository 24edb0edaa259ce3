/*
 * Runs the compile and dump stages on strings and copies what they make into a Translated, so a
 * test can compare plain values. The console text is filtered out of the same records that are
 * handed on, while explanations are printed through a real Printer into captured files.
 */
#include "support/stages.h"

#include <vector>

#include "base/text_mode.h"
#include "cli/printer.h"
#include "support/console_capture.h"

namespace orvane::test {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Translated compile_text(const std::string& text, const ImageSettings& settings, ScanOptions options) {
    Translation compiled = compile(settings, bytes_of(text), options.explain, nullptr,
                                   options.kernels != nullptr ? *options.kernels : chosen_kernels());
    const std::span<const std::uint8_t> image = compiled.bytes.view();
    // Braced initializers run from left to right, so the console text is built before the messages
    // are moved away; swapping the members would break that.
    return {compiled.verdict, std::string(image.begin(), image.end()), console_text(compiled.messages),
            std::move(compiled.messages)};
}

Translated dump_image(const std::string& image, const DumpSettings& settings, bool explain, const Kernels& kernels) {
    Translation dumped = dump(settings, bytes_of(image), explain, kernels);
    const std::span<const std::uint8_t> text = dumped.bytes.view();
    return {dumped.verdict, std::string(text.begin(), text.end()), console_text(dumped.messages),
            std::move(dumped.messages)};
}

std::string console_text(const Messages& messages) {
    std::string text;
    for (const Message& message : messages) {
        if (message.subject == Subject::console) text += message.text;
    }
    return text;
}

// Prints all the records but returns only what went to the error stream; the console stream is
// captured just to keep it out of the test's output.
std::string explanation_text(const Messages& messages, const char* name, const std::string& text) {
    ConsoleCapture console;
    ConsoleCapture errors;
    Printer printer(console.file(), errors.file());
    std::vector<std::uint8_t> chars(text.size());
    // The source is given as text-mode characters rather than stored bytes, and the buffer is cut
    // to the count that came out.
    const std::size_t count = text_mode(bytes_of(text).data(), text.size(), chars.data());
    chars.resize(count);
    printer.set_name(name);
    printer.set_source(chars);
    printer.print(messages);
    return errors.text();
}

}  // namespace orvane::test
