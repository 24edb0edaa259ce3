// Reading a file: the large reads that go straight into the destination (and
// text mode's CR LF collapsed there) against the character-at-a-time reference,
// in text and in binary mode, with the file's bytes from the input.
//
// Input: a control byte (its low bits pick the size of the pieces read), then the
// file's bytes.
//
// Checks: every way of reading gives the same characters; binary mode gives the
// bytes unchanged; no read fails. And the text pass over the bytes in memory
// gives the same on vectors as its scalar reference.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text_pass.h"
#include "io/file.h"
#include "round_trip.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;
using orvane::fuzz::require;

using Chars = std::vector<std::uint8_t>;

fs::path& file_path() {
    static fs::path path;
    return path;
}

void remove_file() {
    std::error_code error;
    if (!file_path().empty()) fs::remove_all(file_path().parent_path(), error);
}

Chars one_at_a_time(FileMode mode) {
    InputFile in;
    require(in.open(file_path().c_str(), mode), "the file opens");
    Chars chars;
    for (int c = in.get(); c >= 0; c = in.get()) chars.push_back(static_cast<std::uint8_t>(c));
    require(!in.read_failed(), "no read fails");
    return chars;
}

Chars in_pieces(FileMode mode, std::size_t piece) {
    InputFile in;
    require(in.open(file_path().c_str(), mode), "the file opens");
    Chars chars;
    Chars buffer(piece);
    for (;;) {
        const std::size_t got = in.read(buffer.data(), piece);
        chars.insert(chars.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < piece) break;
    }
    require(in.get() == -1, "the end stays the end");
    require(!in.read_failed(), "no read fails");
    return chars;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/orvane-text-read-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    file_path() = fs::path(pattern) / "input";
    std::atexit(remove_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Pieces around the block size, where a large read may end on a CR.
    static constexpr std::size_t kPieces[] = {1,
                                              7,
                                              InputFile::kBlockSize - 1,
                                              InputFile::kBlockSize,
                                              InputFile::kBlockSize + 1,
                                              2 * InputFile::kBlockSize,
                                              20480,
                                              65536};
    {
        // Exactly the input's bytes, so that a read past them is caught.
        Chars vector_pass(data + 1, data + size);
        Chars scalar_pass = vector_pass;
        const TextPass on_vectors = text_pass(vector_pass.data(), vector_pass.size());
        const TextPass scalar = text_pass_scalar(scalar_pass.data(), scalar_pass.size());
        require(on_vectors.length == scalar.length && on_vectors.ended == scalar.ended &&
                    std::equal(vector_pass.begin(), vector_pass.begin() + static_cast<std::ptrdiff_t>(scalar.length),
                               scalar_pass.begin()),
                "the text pass gives the same text on vectors");
    }
    const std::size_t piece = kPieces[data[0] % (sizeof kPieces / sizeof kPieces[0])];
    {
        std::ofstream out(file_path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const Chars reference = one_at_a_time(FileMode::text);
    require(in_pieces(FileMode::text, piece) == reference, "text mode reads the same in pieces");
    require(in_pieces(FileMode::text, 20480) == reference, "text mode reads the same at once");
    const Chars bytes(data + 1, data + size);
    require(one_at_a_time(FileMode::binary) == bytes, "binary mode gives every byte");
    require(in_pieces(FileMode::binary, piece) == bytes, "binary mode gives every byte in pieces");
    return 0;
}
