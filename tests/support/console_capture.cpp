/*
 * Lends out a temporary FILE* for printing and reads it back whole without closing it, so printing
 * and reading can alternate.
 */
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace orvane::test {

ConsoleCapture::ConsoleCapture() : file_(std::tmpfile()) {
    if (file_ == nullptr) ADD_FAILURE() << "no temporary file for the console";
}

ConsoleCapture::~ConsoleCapture() {
    if (file_ != nullptr) std::fclose(file_);
}

std::string ConsoleCapture::text() {
    std::string out;
    if (file_ == nullptr) return out;
    std::fflush(file_);
    const long end = std::ftell(file_);
    std::rewind(file_);
    out.resize(static_cast<std::size_t>(end));
    const std::size_t got = std::fread(out.data(), 1, out.size(), file_);
    out.resize(got);
    // A stream must be repositioned between reading and writing, and later output has to land
    // behind the earlier text.
    std::fseek(file_, 0, SEEK_END);
    return out;
}

}  // namespace orvane::test
