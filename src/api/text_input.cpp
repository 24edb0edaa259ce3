#include "api/text_input.h"

#include <algorithm>
#include <cstring>

namespace orvane::api {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kEof = 0x1A;

}  // namespace

TextInput::TextInput(const std::uint8_t* stored, std::uint32_t size) : buffer_(LoadBuffer::ClearedByLoading{}) {
    buffer_.file_size = size;
    std::size_t end = size;
    if (size != 0) {
        if (const void* eof = std::memchr(stored, kEof, size)) {
            end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(eof) - stored);
        }
    }
    std::uint8_t* out = buffer_.bytes.data();
    std::size_t length = 0;
    for (std::size_t k = 0; k < end; ++k) {
        // The CR of a pair ending before the 0x1A: the pair's LF is cut off with it.
        if (stored[k] == kCr && k + 1 < end && stored[k + 1] == kLf) {
            dropped_.push_back(static_cast<std::uint32_t>(length));
            continue;
        }
        out[length++] = stored[k];
    }
    buffer_.loaded = static_cast<std::uint32_t>(length);
    std::memset(out + length, 0, buffer_.bytes.size() - length);
}

std::size_t TextInput::offset_of(std::size_t position) const {
    if (position >= buffer_.loaded) {
        const std::size_t past = buffer_.loaded + dropped_.size();
        return std::min<std::size_t>(past, buffer_.file_size);
    }
    // The CRs dropped before this character, not counting the one of its own LF.
    const auto before = std::lower_bound(dropped_.begin(), dropped_.end(), position);
    return position + static_cast<std::size_t>(before - dropped_.begin());
}

}  // namespace orvane::api
