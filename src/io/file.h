#pragma once
// Reading input files. Files are opened by name as given, relative to the working
// directory, always as binary streams underneath; text mode is our own
// translation so that it is the same on every host: CR LF arrives as LF, any
// other CR stays, and the first 0x1A ends the input. Binary mode passes every
// byte unchanged. (Outputs are written whole by io/publish.h.)

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace orvane {

enum class FileMode { text, binary };

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    // Fails when the name cannot be opened or is not a regular file. The file is
    // opened once and the open file itself is asked, so nothing swapped in under
    // the name afterwards is read, and a FIFO never makes the run wait.
    bool open(const char* name, FileMode mode);

    // The length on disk when the file was opened. Counts every byte, also in
    // text mode. Reading never goes past it, even if the file grows meanwhile.
    std::uint64_t size() const { return size_; }

    // The next character, 0..255, or -1 at the end of input or on a read error.
    int get() {
        if (pos_ == len_ && !refill()) return -1;
        const std::uint8_t byte = block_[pos_++];
        if (mode_ == FileMode::binary || (byte != kCr && byte != kEof)) return byte;
        return translate(byte);
    }

    // Reads up to `capacity` characters into `dest`; gives how many arrived.
    std::size_t read(std::uint8_t* dest, std::size_t capacity);

    // True when a read failed, or the file ended before the length it had when
    // it was opened (it shrank while we read it).
    bool read_failed() const { return read_failed_; }
    void close();

    static constexpr std::size_t kBlockSize = 4096;

private:
    static constexpr std::uint8_t kCr = 0x0D;
    static constexpr std::uint8_t kLf = 0x0A;
    static constexpr std::uint8_t kEof = 0x1A;

    std::size_t take(std::uint8_t* into, std::size_t want);
    bool refill();
    std::size_t read_direct(std::uint8_t* dest, std::size_t room);
    int translate(std::uint8_t byte);
    // How many bytes of the block from `pos` on, at most `size`, pass text-mode
    // reading unchanged: up to the next CR or the block's first 0x1A.
    std::size_t plain_run(std::size_t pos, std::size_t size) const;

    std::FILE* stream_ = nullptr;
    FileMode mode_ = FileMode::binary;
    bool ended_ = false;  // a text-mode 0x1A was met: no more characters, ever
    bool read_failed_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t unread_ = 0;  // bytes of the file not yet taken into a block
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::size_t eof_at_ = 0;          // text mode: the block's first 0x1A, or len_ when it has none
    std::uint8_t block_[kBlockSize];  // only read where refill() has filled it
};

// True when both names lead to the same existing file (links and "./" included).
bool same_file(const char* a, const char* b);

}  // namespace orvane
