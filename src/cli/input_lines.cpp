/*
 * Turns the result of loading an input into console lines, with the reasons sent through the
 * Printer. A caller that loads by itself must ask tell_open before tell_size, which prints a size
 * whatever the failure was. The alignment and text steps work on bytes already loaded.
 */
#include "cli/input_lines.h"

#include <cinttypes>
#include <vector>

#include "base/text_mode.h"
#include "cli/convert.h"
#include "image/explain.h"
#include "image/layout.h"

namespace orvane {

bool tell_open(const char* name, const char* tag, const Loaded& loaded, std::FILE* console, Printer& printer) {
    if (loaded.failure != LoadFailure::cannot_open) return true;
    std::fprintf(console, "%s:The %s file can't open.\n", tag, name);
    explain_file_failure(printer, name, FileStep::open, loaded.reason);
    return false;
}

bool tell_size(const char* name, const char* tag, const Loaded& loaded, std::FILE* console, Printer& printer) {
    // Printed before the failure is looked at, so a file that is too large or unreadable still
    // shows its size.
    std::fprintf(console, "file size = %" PRIu64 " bytes\n", loaded.file_size);
    switch (loaded.failure) {
        case LoadFailure::none: break;
        case LoadFailure::too_large:
            std::fprintf(console, "Max file buffer size is = %d bytes!\n", static_cast<int>(kLoadLimit));
            return false;
        case LoadFailure::cannot_read:
        case LoadFailure::cannot_open:
            std::fprintf(console, "%s:The %s file can't read.\n", tag, name);
            explain_file_failure(printer, name, FileStep::read, loaded.reason);
            return false;
    }
    // Set only on success; the failure above hands its name over directly.
    printer.set_name(name);
    return true;
}

bool load_and_tell(const char* name, const char* tag, std::span<std::uint8_t> buffer, Loaded& loaded,
                   std::FILE* console, Printer& printer) {
    loaded = load(name, buffer);
    // The && stops after an open failure, so no size line follows it.
    return tell_open(name, tag, loaded, console, printer) && tell_size(name, tag, loaded, console, printer);
}

void tell_alignment(const char* name, const Loaded& loaded, std::uint32_t offset_u32, std::uint32_t header_ID,
                    std::FILE* console, Printer& printer) {
    // Only a warning, with no result to stop the run: 20 bytes leave 4 over and are told, 24 pass
    // silently.
    if (is_entry_aligned(loaded.file_size)) return;
    std::fprintf(console, "The %s file size is not aligned to 8 bytes.\n", name);
    Messages messages;
    Diagnostics log(messages, printer.explaining());
    explain_alignment(log, {loaded.bytes.data(), loaded.bytes.size()}, offset_u32, header_ID);
    printer.print(messages);
}

void show_text_source(const char* name, std::span<const std::uint8_t> bytes, Printer& printer) {
    if (!printer.explaining()) return;
    // One slot per stored byte, so text_mode must not deliver more characters than it reads;
    // `count` is how many it did.
    std::vector<std::uint8_t> chars(bytes.size());
    const std::size_t count = text_mode(bytes.data(), bytes.size(), chars.data());
    printer.set_source(name, chars.data(), static_cast<std::uint32_t>(count));
}

}  // namespace orvane
