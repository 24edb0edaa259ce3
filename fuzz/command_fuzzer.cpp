// The whole command: an argument list and two small files in a scratch
// directory, run through the same entry point as the program.
//
// Input: a count byte (argument count, 0..11), that many arguments each ended by
// a NUL, then two little-endian length bytes and the content of cfg.txt, and the
// rest as the content of a.bin. out.bin holds an earlier output throughout.
// Arguments that hold a '/' could name files outside the scratch directory, so
// such inputs are skipped.
//
// Checks: the exit status is 0 or -1; no file is lost or changed unless the run
// names it as its output (or it is the temporary image); an output written with
// status 0 holds exactly what the in-memory translators make of the loaded input
// (and, for -oh and -os, what the programmer file's writer makes of the image);
// a run with "-check" leaves every file as it was and makes no temporary image.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "cli/driver.h"
#include "image/records.h"
#include "round_trip.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;
using namespace orvane::fuzz;

struct Prepared {
    std::string name;
    std::string bytes;
};

Bytes read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool names(const std::string& argument, const std::string& file) {
    std::error_code error;
    return fs::equivalent(argument, file, error);
}

fs::path& scratch() {
    static fs::path dir;
    return dir;
}

// libFuzzer reads its corpus and writes its findings relative to where it was
// started, so each run goes into the scratch directory and comes back.
int& home() {
    static int fd = -1;
    return fd;
}

struct InScratch {
    InScratch() {
        if (chdir(scratch().c_str()) != 0) std::abort();
    }
    ~InScratch() {
        if (fchdir(home()) != 0) std::abort();
    }
};

void remove_scratch() {
    std::error_code error;
    if (!scratch().empty()) fs::remove_all(scratch(), error);
}

void clear_scratch() {
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch())) fs::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/orvane-command-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    home() = open(".", O_RDONLY | O_DIRECTORY);
    if (home() < 0) std::abort();
    scratch() = pattern;
    std::atexit(remove_scratch);
    return 0;
}

// Every message of a run goes here; it must be printable, nothing more.
std::FILE* null_console() {
    static std::FILE* console = std::fopen("/dev/null", "w");
    return console;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t at = 1;
    std::vector<std::string> args = {"orvane"};
    for (int count = data[0] % 12; count > 0 && at < size; --count) {
        std::string arg;
        while (at < size && data[at] != 0) arg.push_back(static_cast<char>(data[at++]));
        ++at;  // the NUL
        if (arg.find('/') != std::string::npos) return 0;
        args.push_back(arg);
    }
    std::size_t cfg_length = 0;
    if (at + 2 <= size) {
        cfg_length = data[at] | static_cast<std::size_t>(data[at + 1]) << 8;
        at += 2;
    }
    if (at > size) at = size;
    if (cfg_length > size - at) cfg_length = size - at;
    const char* rest = reinterpret_cast<const char*>(data + at);
    const std::vector<Prepared> before = {
        {"cfg.txt", std::string(rest, cfg_length)},
        {"a.bin", std::string(rest + cfg_length, size - at - cfg_length)},
        {"out.bin", "an earlier output"},
    };

    const InScratch in_scratch;
    clear_scratch();
    for (const Prepared& file : before) write_all(file.name, file.bytes);
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);

    RunState state;
    const int status = run_command(static_cast<int>(args.size()), argv.data(), state, null_console());
    require(status == 0 || status == -1, "the exit status is 0 or -1");

    const RunSettings& settings = state.settings;
    // "-check" anywhere makes the same run without writing any file.
    const bool check_only = std::find(args.begin() + 1, args.end(), "-check") != args.end();
    const bool to_image = settings.direction == Direction::text_to_image && !check_only;
    const std::string output =
        status == 0 && !check_only && settings.output_filename != nullptr ? settings.output_filename : "";
    for (const Prepared& file : before) {
        if (!output.empty() && names(output, file.name)) continue;
        if (to_image && file.name == kTempImageName) continue;
        require(read_all(file.name) == Bytes(file.bytes.begin(), file.bytes.end()),
                "a file that the run does not name as its output is left as it was");
    }
    if (check_only) {
        require(!fs::exists(kTempImageName), "a check writes no temporary image");
        return 0;
    }
    if (status != 0) return 0;

    const Bytes written = read_all(output);
    if (to_image) {
        const ImageSettings image{settings.header_ID, settings.offset_u32,
                                  static_cast<std::uint8_t>(settings.fill_value & 0xFF)};
        const CompiledText compiled = compile_text(image, state.loaded.bytes.data(), state.loaded.bytes.size());
        require(compiled.accepted, "a text-to-image run ends with 0 only for an accepted text");
        // -oh and -os: the image as the programmer file its writer makes (no '/' in a name here).
        Bytes expected = compiled.image;
        if (settings.image_file != ImageFile::binary) {
            const RecordFormat format =
                settings.image_file == ImageFile::intel_hex ? RecordFormat::intel_hex : RecordFormat::srecord;
            const Encoded encoded =
                encode_records(format, compiled.image,
                               {settings.base,
                                settings.record_length,
                                {reinterpret_cast<const std::uint8_t*>(output.data()), output.size()}});
            require(encoded.fault == EncodeFault::none, "a programmer file is written only when its records hold it");
            expected = encoded.text;
        }
        require(written == expected, "the output holds the image compiled in memory, as its kind of file holds it");
        if (!names(output, kTempImageName)) {
            require(read_all(kTempImageName) == compiled.image, "the temporary image holds the same bytes");
        }
    } else {
        const Bytes image(state.loaded.bytes.begin(), state.loaded.bytes.end());
        require(written == dump_image(image, settings.offset_u32),
                "the output holds the dump made in memory, with CR LF line ends");
    }
    return 0;
}
