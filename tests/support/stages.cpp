#include "support/stages.h"

#include <vector>

#include "base/text_mode.h"
#include "support/console_capture.h"

namespace orvane::test {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Translated compile_text(const std::string& text, const ImageSettings& settings, ScanOptions options) {
    std::vector<std::uint8_t> image(image_capacity(settings, text.size()));
    Compiled compiled = compile(settings, bytes_of(text), image, options);
    return {compiled.verdict, std::string(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(compiled.size)),
            console_text(compiled.messages), std::move(compiled.messages)};
}

Translated dump_image(const std::string& image, const DumpSettings& settings, bool explain) {
    const ImageView view{reinterpret_cast<const std::uint8_t*>(image.data()), image.size()};
    std::vector<std::uint8_t> text(dump_capacity(view, settings.offset_u32));
    Dumped dumped = dump(settings, view, text, explain);
    return {dumped.verdict, std::string(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(dumped.size)),
            console_text(dumped.messages), std::move(dumped.messages)};
}

std::string console_text(const Messages& messages) {
    std::string text;
    for (const Message& message : messages) {
        if (message.subject == Subject::console) text += message.text;
    }
    return text;
}

std::string explanation_text(const Messages& messages, const char* name, const std::string& text) {
    ConsoleCapture console;
    ConsoleCapture errors;
    Printer printer(console.file(), errors.file());
    std::vector<std::uint8_t> chars(text.size());
    const std::size_t count = text_mode(bytes_of(text).data(), text.size(), chars.data());
    printer.set_source(name, chars.data(), static_cast<std::uint32_t>(count));
    printer.print(messages);
    return errors.text();
}

}  // namespace orvane::test
