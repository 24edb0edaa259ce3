#include "cli/convert.h"

#include <cinttypes>
#include <cstddef>
#include <cstring>
#include <span>

#include "cli/option_values.h"
#include "cli/refusals.h"
#include "image/records.h"
#include "io/publish.h"

namespace orvane {
namespace {

constexpr int kFailed = -1;

// Where a run's file failures are told: the console line, then the host's
// reason when explaining.
struct Report {
    std::FILE* console;
    Printer& printer;

    void cannot_open(const char* name, const Publication& publication) const {
        std::fprintf(console, "The %s file can't open.\n", name);
        explain_file_failure(printer, name, FileStep::open, publication.reason());
    }
    void cannot_write(const char* name, const Publication& publication) const {
        std::fprintf(console, "The %s file can't write.\n", name);
        explain_file_failure(printer, name, FileStep::write, publication.reason());
    }
};

// Publishes bytes to a name that `publication` has opened.
bool commit(Publication& publication, const char* name, const std::uint8_t* bytes, std::size_t size,
            const Report& report) {
    // What the run printed so far comes before the bytes on its own descriptor.
    if (publication.writes_to_run_descriptor()) std::fflush(report.console);
    if (publication.commit(bytes, size)) return true;
    report.cannot_write(name, publication);
    return false;
}

// Opens and publishes in one go, for an output made before it is opened.
bool publish(const char* name, const std::uint8_t* bytes, std::size_t size, const Report& report) {
    Publication output;
    if (!output.open(name)) {
        report.cannot_open(name, output);
        return false;
    }
    return commit(output, name, bytes, size, report);
}

// The name of an output without its directory, for the S-record header.
std::span<const std::uint8_t> base_name(const char* name) {
    const char* last = name;
    for (const char* p = name; *p != '\0'; ++p) {
#if defined(_WIN32)
        if (*p == '\\' || *p == ':') last = p + 1;
#endif
        if (*p == '/') last = p + 1;
    }
    return {reinterpret_cast<const std::uint8_t*>(last), std::strlen(last)};
}

// The image as the programmer file the output asks for, or the refusal's line.
Encoded encode_output(const CompileRequest& request, std::span<const std::uint8_t> image, std::FILE* console,
                      Printer& printer) {
    const OutputFile& output = request.output;
    const RecordFormat format = output.file == ImageFile::intel_hex ? RecordFormat::intel_hex : RecordFormat::srecord;
    Encoded encoded =
        encode_records(format, image, {output.base, output.record_length, base_name(request.output_filename)});
    switch (encoded.fault) {
        case EncodeFault::none: break;
        case EncodeFault::record_length:
            std::fprintf(console, kRecordLengthRange, static_cast<int>(encoded.most_record_length));
            explain_record_length(printer, output.record_length, encoded.most_record_length);
            break;
        case EncodeFault::past_top:
            std::fprintf(console, "The base address must be 0 ~ 0x%08" PRIX64 ".\n",
                         (std::uint64_t{1} << 32) - image.size());
            explain_base_past_top(printer, output.base, image.size());
            break;
    }
    return encoded;
}

}  // namespace

void explain_file_failure(Printer& printer, const char* name, FileStep step, const FileReason& reason) {
    if (!printer.explaining()) return;
    Messages messages;
    Diagnostics log(messages, true);
    const Diagnostics::CauseScope scope(log, {"file-failure", "a file that cannot be opened, read or written"});
    const char* done = step == FileStep::open ? "opened" : step == FileStep::read ? "read" : "written";
    log.about(Severity::error, name, "the file can't be %s: %s", done, reason_words(reason));
    printer.print(messages);
}

int run_compile(const CompileRequest& request, std::FILE* console, Printer& printer) {
    const Report report{console, printer};
    // Made before the scan, so that its failure comes before any trace. A
    // check opens no file, so none can fail.
    Publication temp;
    if (!request.check_only && !temp.open(kTempImageName)) {
        report.cannot_open(kTempImageName, temp);
        return kFailed;
    }
    const Translation compiled = compile(request.settings, request.text, printer.explaining());
    printer.set_source(compiled.source);
    printer.print(compiled.messages);
    const std::span<const std::uint8_t> image = compiled.bytes.view();
    if (!request.check_only && !commit(temp, kTempImageName, image.data(), image.size(), report)) return kFailed;
    if (compiled.verdict != Verdict::accepted) return kFailed;
    std::span<const std::uint8_t> output = image;
    Encoded records;
    if (request.output.file != ImageFile::binary) {
        records = encode_output(request, image, console, printer);
        if (records.fault != EncodeFault::none) return kFailed;
        output = records.text;
    }
    if (request.check_only) {
        std::fputs("\nOkay!!\n", console);
        return 0;
    }
    // An output that is the temporary image itself already holds the image.
    const bool in_temp = request.output.file == ImageFile::binary && same_file(request.output_filename, kTempImageName);
    if (!in_temp && !publish(request.output_filename, output.data(), output.size(), report)) return kFailed;
    std::fputs("\nOkay!!\n", console);
    return 0;
}

int run_dump(const DumpRequest& request, std::FILE* console, Printer& printer) {
    const Report report{console, printer};
    const Translation dumped = dump(request.settings, request.image, printer.explaining());
    printer.print(dumped.messages);
    if (dumped.verdict != Verdict::accepted) return kFailed;
    const std::span<const std::uint8_t> text = dumped.bytes.view();
    if (!request.check_only && !publish(request.output_filename, text.data(), text.size(), report)) return kFailed;
    std::fputs("\nOkay!!\n", console);
    return 0;
}

}  // namespace orvane
