// liborvane's two calls against the stages the command runs: the same verdict
// and the same bytes, with and without diagnostics, in both directions; a
// text's diagnostics are the compile stage's explanations, in order; an
// accepted image's dump compiles again; under strict reading, back to the
// same bytes.
//
// Input: one settings byte (as the other targets read it), then bytes that are
// compiled as a stored config text and dumped as an image.

#include <orvane.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

struct Told {
    orvane_severity severity;
    std::size_t line, column, offset;
    int trace;
    std::string message;

    bool operator==(const Told&) const = default;
};

struct Called {
    orvane_status status;
    Bytes bytes;
    std::size_t errors = 0;
    std::vector<Told> told;
};

struct Check {
    std::size_t size;
    bool text;
    Called* called;
};

void check_diagnostic(void* context, const orvane_diagnostic* d) {
    const Check& check = *static_cast<const Check*>(context);
    require(d->message != nullptr && std::strchr(d->message, '\n') == nullptr, "a message is one line");
    require(d->trace >= -1 && d->trace <= 16, "a trace number is a check's or -1");
    require(d->offset <= check.size, "a diagnostic's offset lies in the bytes given");
    if (check.text) {
        require(d->line >= 1 && d->column >= 1, "a text's diagnostic has a line and a column");
    } else {
        require(d->line == 0 && d->column == 0, "an image's diagnostic has no line");
    }
    if (d->severity == ORVANE_ERROR) ++check.called->errors;
    check.called->told.push_back({d->severity, d->line, d->column, d->offset, d->trace, d->message});
}

// The explanations among a stage's records, as the library hands them on.
std::vector<Told> explanations(const Messages& messages, std::size_t size) {
    std::vector<Told> told;
    for (const Message& m : messages) {
        if (m.subject == Subject::console) continue;
        const auto severity = m.severity == Severity::error     ? ORVANE_ERROR
                              : m.severity == Severity::warning ? ORVANE_WARNING
                                                                : ORVANE_NOTE;
        told.push_back({severity, m.line, m.column, static_cast<std::size_t>(m.offset), m.trace, m.text});
        require(m.offset <= size, "a text's record names a byte of the text or its end");
    }
    return told;
}

Called call(bool compile, const orvane_settings& s, const std::uint8_t* data, std::size_t size, bool told) {
    Called called{};
    Check check{size, compile, &called};
    orvane_bytes out{};
    called.status =
        (compile ? orvane_compile : orvane_dump)(&s, data, size, &out, told ? check_diagnostic : nullptr, &check);
    require(called.status == ORVANE_OK || (out.data == nullptr && out.size == 0), "a failed call gives no bytes");
    if (out.size != 0) called.bytes.assign(out.data, out.data + out.size);
    orvane_bytes_free(&out);
    return called;
}

// Both calls, with and without diagnostics, must agree; diagnostics name an
// error exactly when the input is refused, too large or a bad argument.
Called call_both_ways(bool compile, const orvane_settings& s, const std::uint8_t* data, std::size_t size) {
    const Called told = call(compile, s, data, size, true);
    const Called quiet = call(compile, s, data, size, false);
    require(told.status == quiet.status && told.bytes == quiet.bytes, "diagnostics change no byte and no status");
    // Too large and bad arguments are told too, with the argument and the limit.
    const bool refused =
        told.status == ORVANE_REFUSED || told.status == ORVANE_TOO_LARGE || told.status == ORVANE_BAD_ARGUMENT;
    require(refused == (told.errors != 0), "a refusal comes with an error, and only it");
    return told;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const ImageSettings settings = settings_from(data[0]);
    orvane_settings s;
    orvane_settings_init(&s);
    s.header_id = settings.header_ID;
    s.shift_count = settings.offset_u32;
    s.fill = settings.fill_byte;
    const std::uint8_t* input = data + 1;
    const std::size_t length = size - 1;
    const bool too_large = length > kLoadLimit;

    // Config text to image.
    const Called compiled = call_both_ways(true, s, input, length);
    if (too_large) {
        require(compiled.status == ORVANE_TOO_LARGE, "a text over the limit is too large");
    } else {
        const CompiledText core = compile_text(settings, input, length, {.explain = true});
        require(compiled.status == (core.accepted ? ORVANE_OK : ORVANE_REFUSED), "the core's verdict on the text");
        if (core.accepted) require(compiled.bytes == core.image, "the core's image");
        require(compiled.told == explanations(core.messages, length), "the diagnostics are the stage's explanations");
    }

    // Image to config text.
    const Called dumped = call_both_ways(false, s, input, length);
    if (too_large) {
        require(dumped.status == ORVANE_TOO_LARGE, "an image over the limit is too large");
    } else {
        const Bytes image(input, input + length);
        const bool accepted = header_accepted({image.data(), length}, settings.offset_u32, settings.header_ID);
        require(dumped.status == (accepted ? ORVANE_OK : ORVANE_REFUSED), "the core's verdict on the image");
        if (accepted) require(dumped.bytes == dump_image(image, settings.offset_u32), "the core's dump");
    }

    // An accepted text's image dumps, and that dump, when it ends in the
    // terminator line and fits, compiles again.
    if (compiled.status == ORVANE_OK) {
        const Called text = call_both_ways(false, s, compiled.bytes.data(), compiled.bytes.size());
        if (compiled.bytes.size() <= kLoadLimit) require(text.status == ORVANE_OK, "an image the library made dumps");
        if (text.status == ORVANE_OK && ends_with_terminator(text.bytes) && text.bytes.size() <= kLoadLimit) {
            require(call_both_ways(true, s, text.bytes.data(), text.bytes.size()).status == ORVANE_OK,
                    "the dump of an image the library made compiles again");
        }
    }
    // Strict reading: an image it accepts dumps as it always did, and that
    // dump compiles back, strictly, to the image's own bytes.
    orvane_settings strict = s;
    strict.flags = ORVANE_STRICT;
    const Called read = call_both_ways(false, strict, input, length);
    require(read.status != ORVANE_OK || read.bytes == dumped.bytes, "a strictly read image dumps as it always did");
    if (read.status == ORVANE_OK && read.bytes.size() <= kLoadLimit && s.shift_count <= kMaxShiftBytes) {
        const Called back = call_both_ways(true, strict, read.bytes.data(), read.bytes.size());
        require(back.status == ORVANE_OK && back.bytes == Bytes(input, input + length),
                "the dump of a strictly read image compiles back to its bytes");
    }
    return 0;
}
