#pragma once
// The file-access layer. Files are opened by name as given, relative to the
// working directory, always as binary streams underneath; text mode is our own
// translation so that it is the same on every host:
//   reading ("r"):  CR LF arrives as LF, any other CR stays, the first 0x1A ends the input;
//   writing ("w"):  every LF reaches the file as CR LF, nothing is added at close.
// Binary mode ("rb", "wb") passes every byte unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "io/byte_sink.h"

namespace orvane {

enum class FileMode { text, binary };

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    // Fails when the name cannot be opened or is not a regular file.
    bool open(const char* name, FileMode mode);

    // The length on disk, from a seek to the end; the position is back at the
    // start afterwards. Counts every byte, also in text mode.
    bool size(std::uint64_t& bytes);

    // The next character, 0..255, or -1 at the end of input or on a read error.
    int get() {
        if (pos_ == len_ && !refill()) return -1;
        const std::uint8_t byte = block_[pos_++];
        if (mode_ == FileMode::binary || (byte != kCr && byte != kEof)) return byte;
        return translate(byte);
    }

    // Reads up to `capacity` characters into `dest`; gives how many arrived.
    std::size_t read(std::uint8_t* dest, std::size_t capacity);

    bool read_failed() const { return read_failed_; }
    void close();

    static constexpr std::size_t kBlockSize = 4096;

private:
    static constexpr std::uint8_t kCr = 0x0D;
    static constexpr std::uint8_t kLf = 0x0A;
    static constexpr std::uint8_t kEof = 0x1A;

    bool refill();
    int translate(std::uint8_t byte);
    // How many bytes of the block from `pos` on, at most `size`, pass text-mode
    // reading unchanged: up to the next CR or the block's first 0x1A.
    std::size_t plain_run(std::size_t pos, std::size_t size) const;

    std::FILE* stream_ = nullptr;
    FileMode mode_ = FileMode::binary;
    bool ended_ = false;  // a text-mode 0x1A was met: no more characters, ever
    bool read_failed_ = false;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::size_t eof_at_ = 0;          // text mode: the block's first 0x1A, or len_ when it has none
    std::uint8_t block_[kBlockSize];  // only read where refill() has filled it
};

class OutputFile final : public ByteSink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { close(); }

    // Creates the file or cuts an existing one to length 0.
    bool open(const char* name, FileMode mode);
    void write(const std::uint8_t* data, std::size_t size) override {
        // The image's words, four bytes at a time: one copy into the buffer.
        if (mode_ == FileMode::binary && size <= kBufferSize - used_) {
            std::memcpy(buffer_ + used_, data, size);
            used_ += size;
            return;
        }
        write_slowly(data, size);
    }
    // True when every write and the close itself worked.
    bool close();

private:
    void write_slowly(const std::uint8_t* data, std::size_t size);
    void append(const std::uint8_t* data, std::size_t size);
    void flush();

    static constexpr std::uint8_t kLf = 0x0A;

    static constexpr std::size_t kBufferSize = 8192;
    std::FILE* stream_ = nullptr;
    FileMode mode_ = FileMode::binary;
    bool failed_ = false;
    std::size_t used_ = 0;
    std::uint8_t buffer_[kBufferSize];  // only written out up to used_
};

// True when both names lead to the same existing file (links and "./" included).
bool same_file(const char* a, const char* b);

}  // namespace orvane
