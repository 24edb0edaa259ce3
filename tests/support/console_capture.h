#pragma once
// Console text in memory: the core prints to a FILE*, so unit tests hand it a
// temporary file and read back what was printed, byte for byte.

#include <cstdio>
#include <string>

namespace orvane::test {

class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::FILE* file() { return file_; }
    // Everything printed so far.
    std::string text();

private:
    std::FILE* file_;
};

}  // namespace orvane::test
