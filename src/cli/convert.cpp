#include "cli/convert.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "base/byte_sink.h"
#include "base/diagnostics.h"
#include "base/limits.h"
#include "image/explain.h"
#include "image/layout.h"
#include "io/file.h"
#include "io/publish.h"

namespace orvane {
namespace {

constexpr int kFailed = -1;

// Where a run's file failures are told: the console line, then the host's
// reason when explanations are on.
struct Report {
    std::FILE* console;
    Diagnostics* explain;

    void cannot_open(const char* name, const Publication& publication) const {
        std::fprintf(console, "The %s file can't open.\n", name);
        explain_file_failure(explain, name, FileStep::open, publication.error());
    }
    void cannot_write(const char* name, const Publication& publication) const {
        std::fprintf(console, "The %s file can't write.\n", name);
        explain_file_failure(explain, name, FileStep::write, publication.error());
    }
};

// Publishes bytes to a name that `publication` has opened.
bool commit(Publication& publication, const char* name, const std::uint8_t* bytes, std::size_t size,
            const Report& report) {
    if (publication.commit(bytes, size)) return true;
    report.cannot_write(name, publication);
    return false;
}

// Opens and publishes in one go, for an output made before it is opened.
bool publish(const char* name, const std::vector<std::uint8_t>& bytes, const Report& report) {
    Publication output;
    if (!output.open(name)) {
        report.cannot_open(name, output);
        return false;
    }
    return commit(output, name, bytes.data(), bytes.size(), report);
}

// Room for the whole image: the shift bytes, the header ID, at most one word per
// character of text (every value ends at a "," or "]" of its own) and the end marker.
std::size_t image_capacity(const CompileRequest& request) {
    const std::size_t characters = request.text.size < kLoadLimit ? request.text.size : kLoadLimit;
    return request.settings.offset_u32 + 2 * kWordSize + kWordSize * characters;
}

// A check: the compilation alone, with the same console lines as a run whose
// files all work.
int check_compile(const CompileRequest& request, std::FILE* console, Diagnostics* explain) {
    MemorySink image(image_capacity(request));
    if (!compile_config(request.settings, request.text, image, console, {.explain = explain})) return kFailed;
    std::fputs("\nOkay!!\n", console);
    return 0;
}

}  // namespace

int run_compile(const CompileRequest& request, std::FILE* console, Diagnostics* explain) {
    if (request.check_only) return check_compile(request, console, explain);
    const Report report{console, explain};
    // Made before the scan, so that its failure comes before any trace.
    Publication temp;
    if (!temp.open(kTempImageName)) {
        report.cannot_open(kTempImageName, temp);
        return kFailed;
    }
    MemorySink image(image_capacity(request));
    const bool accepted = compile_config(request.settings, request.text, image, console, {.explain = explain});
    if (!commit(temp, kTempImageName, image.bytes().data(), image.bytes().size(), report)) return kFailed;
    if (!accepted) return kFailed;
    // An output that is the temporary image itself already holds the image.
    if (!same_file(request.output_filename, kTempImageName) &&
        !publish(request.output_filename, image.bytes(), report)) {
        return kFailed;
    }
    std::fputs("\nOkay!!\n", console);
    return 0;
}

int run_dump(const DumpRequest& request, std::FILE* console, Diagnostics* explain) {
    const Report report{console, explain};
    if (!header_accepted(request.image, request.offset_u32, request.header_ID)) {
        std::fputs("It isn't an binary autoload file.\n", console);
        explain_header_mismatch(explain, request.image, request.header_ID);
        return kFailed;
    }
    warn_unchecked_header(explain, request.image, request.offset_u32, request.header_ID);
    warn_bytes_after_end(explain, request.image, request.offset_u32);
    if (request.check_only) {
        std::fputs("\nOkay!!\n", console);
        return 0;
    }
    Publication output;
    if (!output.open(request.output_filename)) {
        report.cannot_open(request.output_filename, output);
        return kFailed;
    }
    // Not cleared first: the dump writes every byte it hands on.
    const std::unique_ptr<std::uint8_t[]> text(new std::uint8_t[dump_capacity(request.image, request.offset_u32)]);
    const std::size_t length = dump_into(request.image, request.offset_u32, text.get());
    if (!commit(output, request.output_filename, text.get(), length, report)) return kFailed;
    std::fputs("\nOkay!!\n", console);
    return 0;
}

}  // namespace orvane
