#pragma once
// What a translation stage gives back, the same for both directions and for
// both of its callers (the command and the library): the verdict, the bytes it
// made, owned by the result, and its records.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/diagnostics.h"

namespace orvane {

enum class Verdict : std::uint8_t {
    accepted,  // the output is made
    refused,   // a text that fails its checks, an image whose header ID does not match
};

// Bytes a stage made: room for `capacity` of them, not cleared (the stage
// writes every byte it hands on), of which the first size() are made.
class OwnedBytes {
public:
    OwnedBytes() = default;
    explicit OwnedBytes(std::size_t capacity) : data_(new std::uint8_t[capacity == 0 ? 1 : capacity]) {}

    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    void set_size(std::size_t size) { size_ = size; }
    std::span<const std::uint8_t> view() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

struct Translation {
    Verdict verdict = Verdict::accepted;
    // The image of a compilation (a refused text's too, up to where the scan
    // stopped, for "tmp.1st"); the text of an accepted dump (a refused one
    // makes none).
    OwnedBytes bytes;
    Messages messages;  // in order: the console lines, and the explanations when asked for
    // A compilation that explains: the characters as text mode delivers them,
    // comments still in them, in which the places of its records count.
    std::vector<std::uint8_t> source;
};

}  // namespace orvane
