#pragma once
// The run of one direction after loading: the translation stage in memory,
// then its bytes published whole ("tmp.1st" and the output of a text-to-image
// run, the output of a dump) and the "Okay" line once the output is in place.

#include <cstdint>
#include <cstdio>
#include <span>

#include "cli/printer.h"
#include "cli/settings.h"
#include "config/compile.h"
#include "image/dump.h"
#include "io/file.h"

namespace orvane {

inline constexpr const char* kTempImageName = "tmp.1st";

// What failed on a file, for the host's reason.
enum class FileStep : std::uint8_t { open, read, write };

// The host's reason why `step` failed on the file `name`, when explaining.
void explain_file_failure(Printer& printer, const char* name, FileStep step, const FileReason& reason);

// How the output holds the image: as it is, or as a programmer file.
struct OutputFile {
    ImageFile file = ImageFile::binary;
    std::uint32_t base = 0;  // a programmer file: the address of the image's first byte
    std::uint32_t record_length = kDefaultRecordLength;
};

struct CompileRequest {
    ImageSettings settings;
    std::span<const std::uint8_t> text;  // the file's bytes as stored
    const char* output_filename;
    bool check_only;  // write no file at all
    OutputFile output;
};

// Config text to image: "tmp.1st" (the image itself) on every run that gets
// this far, the output only for an accepted text whose image its file can
// hold; neither of them for a check, which is otherwise the same run. Gives
// the exit status.
int run_compile(const CompileRequest& request, std::FILE* console, Printer& printer);

struct DumpRequest {
    DumpSettings settings;
    std::span<const std::uint8_t> image;  // the file's bytes
    const char* output_filename;
    bool check_only;  // write no file
};

// Image to config text: header check, output (not for a check), "\nOkay!!\n".
// Gives the exit status.
int run_dump(const DumpRequest& request, std::FILE* console, Printer& printer);

}  // namespace orvane
