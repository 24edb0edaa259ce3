#pragma once
// Where a translator's bytes go. The translators work in memory only; what they
// make is published whole by the command. Writes never fail here.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

class ByteSink {
public:
    virtual void write(const std::uint8_t* data, std::size_t size) = 0;

protected:
    ~ByteSink() = default;
};

// Collects the bytes as they are written, with no translation.
class MemorySink final : public ByteSink {
public:
    explicit MemorySink(std::size_t expected_size = 0) { bytes_.reserve(expected_size); }
    void write(const std::uint8_t* data, std::size_t size) override { bytes_.insert(bytes_.end(), data, data + size); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace orvane
