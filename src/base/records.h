#pragma once
// Entries where they stand: 8-byte records in an image's bytes, looked at in
// place instead of copied.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvane {

// A sequence of 8-byte records (an image's entries, as the image holds them),
// compared byte for byte: the bytes are looked at where they are.
struct Records {
    static constexpr std::size_t kSize = 8;
    const std::uint8_t* bytes = nullptr;
    std::size_t count = 0;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // The record's bytes as one number: only equality is asked of it.
    std::uint64_t operator[](std::size_t k) const {
        std::uint64_t value;
        std::memcpy(&value, bytes + kSize * k, kSize);
        return value;
    }
    Records sub(std::size_t from, std::size_t length) const { return {bytes + kSize * from, length}; }
};

}  // namespace orvane
