#pragma once
// The run of one direction after loading: the translator in memory, then its
// bytes published whole ("tmp.1st" and the output of a text-to-image run, the
// output of a dump) and the "Okay" line once the output is in place.

#include <cstdint>
#include <cstdio>

#include "config/compile.h"
#include "image/dump.h"

namespace orvane {

class Diagnostics;

inline constexpr const char* kTempImageName = "tmp.1st";

struct CompileRequest {
    ImageSettings settings;
    TextView text;
    const char* output_filename;
    bool check_only;  // write no file at all
};

// Config text to image: "tmp.1st" on every run that gets this far, the output
// only for an accepted text; neither of them for a check, which is otherwise
// the same run. Explained on `explain` when that is given. Gives the
// exit status.
int run_compile(const CompileRequest& request, std::FILE* console, Diagnostics* explain = nullptr);

struct DumpRequest {
    ImageView image;
    std::uint32_t offset_u32;
    std::uint32_t header_ID;
    const char* output_filename;
    bool check_only;  // write no file
};

// Image to config text: header check, output (not for a check), "\nOkay!!\n". Explained on
// `explain` when that is given. Gives the exit status.
int run_dump(const DumpRequest& request, std::FILE* console, Diagnostics* explain = nullptr);

}  // namespace orvane
