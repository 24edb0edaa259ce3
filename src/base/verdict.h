#pragma once
// What a translation made of its input.

#include <cstdint>

namespace orvane {

enum class Verdict : std::uint8_t {
    accepted,   // the output is made
    refused,    // a text that fails its checks, an image whose header ID does not match
    too_large,  // more than the load limit: nothing is looked at
};

}  // namespace orvane
