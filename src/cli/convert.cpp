#include "cli/convert.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "base/byte_sink.h"
#include "image/layout.h"
#include "io/file.h"
#include "io/publish.h"

namespace orvane {
namespace {

constexpr int kFailed = -1;

// Publishes bytes to a name that `publication` has opened; prints the failure line.
bool commit(Publication& publication, const char* name, const std::uint8_t* bytes, std::size_t size,
            std::FILE* console) {
    if (publication.commit(bytes, size)) return true;
    std::fprintf(console, "The %s file can't write.\n", name);
    return false;
}

// Opens and publishes in one go, for an output made before it is opened.
bool publish(const char* name, const std::vector<std::uint8_t>& bytes, std::FILE* console) {
    Publication output;
    if (!output.open(name)) {
        std::fprintf(console, "The %s file can't open.\n", name);
        return false;
    }
    return commit(output, name, bytes.data(), bytes.size(), console);
}

// Room for the whole image: the shift bytes, the header ID, at most one word per
// two characters of text and the end marker.
std::size_t image_capacity(const CompileRequest& request) {
    return request.settings.offset_u32 + 2 * kWordSize + 2 * std::size_t{request.text.size};
}

}  // namespace

int run_compile(const CompileRequest& request, std::FILE* console) {
    // Made before the scan, so that its failure comes before any trace.
    Publication temp;
    if (!temp.open(kTempImageName)) {
        std::fprintf(console, "The %s file can't open.\n", kTempImageName);
        return kFailed;
    }
    MemorySink image(image_capacity(request));
    const bool accepted = compile_config(request.settings, request.text, image, console);
    if (!commit(temp, kTempImageName, image.bytes().data(), image.bytes().size(), console)) return kFailed;
    if (!accepted) return kFailed;
    // An output that is the temporary image itself already holds the image.
    if (!same_file(request.output_filename, kTempImageName) &&
        !publish(request.output_filename, image.bytes(), console)) {
        return kFailed;
    }
    std::fputs("\nOkay!!\n", console);
    return 0;
}

int run_dump(const DumpRequest& request, std::FILE* console) {
    if (!header_accepted(request.image, request.offset_u32, request.header_ID)) {
        std::fputs("It isn't an binary autoload file.\n", console);
        return kFailed;
    }
    Publication output;
    if (!output.open(request.output_filename)) {
        std::fprintf(console, "The %s file can't open.\n", request.output_filename);
        return kFailed;
    }
    // Not cleared first: the dump writes every byte it hands on.
    const std::unique_ptr<std::uint8_t[]> text(new std::uint8_t[dump_capacity(request.image, request.offset_u32)]);
    const std::size_t length = dump_into(request.image, request.offset_u32, text.get());
    if (!commit(output, request.output_filename, text.get(), length, console)) return kFailed;
    std::fputs("\nOkay!!\n", console);
    return 0;
}

}  // namespace orvane
