#pragma once
// A programmer file read as the image of a dump: the decoded image, or the
// refusal as its console line and, when explaining, what is wrong at which
// field of which record.

#include <cstdint>
#include <span>
#include <vector>

#include "base/diagnostics.h"
#include "base/translation.h"
#include "image/records.h"

namespace orvane {

// The console line of a refusal of a file of `format`: one for a malformed
// file, one for records that are not one range at the base address.
const char* records_refusal_line(RecordFormat format, RecordFault fault);

struct RecordsStage {
    Verdict verdict = Verdict::accepted;
    bool too_large = false;  // accepted, but more than the reader may give: `size` says how much
    std::vector<std::uint8_t> image;
    std::uint32_t first_address = 0;
    std::uint64_t size = 0;
    Messages messages;
    // A refusal that explains: the characters its place counts in.
    std::vector<std::uint8_t> source;
};

RecordsStage read_records(RecordFormat format, std::span<const std::uint8_t> file, const RecordRead& read,
                          bool explain);

// The characters the places of a record file count in: its bytes with each
// CR LF as one LF, as the reader cuts lines, and where each CR LF collapsed.
struct RecordCharacters {
    std::vector<std::uint8_t> characters;
    std::vector<std::uint32_t> collapsed;
};
RecordCharacters record_characters(std::span<const std::uint8_t> file);

}  // namespace orvane
