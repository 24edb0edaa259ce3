#pragma once
// The reference for text mode: a reader that delivers the characters of a
// file's bytes one at a time, the way reading a text file one character after
// another would. The product's one-pass translation must give the same.

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane::test {

class TextReader {
public:
    TextReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    // The next character, 0..255, or -1 at the end of the text and from then on.
    int get() {
        if (ended_ || pos_ == size_) return -1;
        const std::uint8_t byte = bytes_[pos_++];
        if (byte == 0x1A) {
            ended_ = true;
            return -1;
        }
        if (byte == 0x0D && pos_ < size_ && bytes_[pos_] == 0x0A) {
            ++pos_;
            return 0x0A;
        }
        return byte;
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

inline std::string read_as_text(const std::string& bytes) {
    TextReader reader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::string chars;
    for (int c = reader.get(); c >= 0; c = reader.get()) chars += static_cast<char>(c);
    return chars;
}

}  // namespace orvane::test
