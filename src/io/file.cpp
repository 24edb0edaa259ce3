#include "io/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/diagnostics.h"

namespace orvane {
namespace {

// Sizes are 64-bit everywhere, so no large file can pass a limit by wrapping.
bool seek_end_and_tell(std::FILE* stream, std::uint64_t& position) {
#if defined(_WIN32)
    if (_fseeki64(stream, 0, SEEK_END) != 0) return false;
    const long long at = _ftelli64(stream);
#else
    if (fseeko(stream, 0, SEEK_END) != 0) return false;
    const long long at = ftello(stream);
#endif
    if (at < 0) return false;
    position = static_cast<std::uint64_t>(at);
    return std::fseek(stream, 0, SEEK_SET) == 0;
}

// Leaves the host's reason in errno when the name is no regular file: what the
// status query reported, EISDIR for a directory, kNotARegularFile for a FIFO or
// a device.
bool is_regular_file(const char* name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(std::filesystem::path(name), error);
    if (std::filesystem::is_regular_file(status)) return true;
    if (error) {
        errno = error.default_error_condition().value();
    } else {
        errno = std::filesystem::is_directory(status) ? EISDIR : kNotARegularFile;
    }
    return false;
}

}  // namespace

bool InputFile::open(const char* name, FileMode mode) {
    close();
    // Asked before opening: opening a FIFO for reading would wait for a writer.
    if (!is_regular_file(name)) return false;
    stream_ = std::fopen(name, "rb");
    if (stream_ == nullptr) return false;
    mode_ = mode;
    ended_ = false;
    read_failed_ = false;
    pos_ = len_ = 0;
    return true;
}

bool InputFile::size(std::uint64_t& bytes) {
    if (stream_ == nullptr || !seek_end_and_tell(stream_, bytes)) return false;
    pos_ = len_ = 0;
    return true;
}

bool InputFile::refill() {
    pos_ = len_ = 0;
    if (stream_ == nullptr || ended_) return false;
    len_ = std::fread(block_, 1, kBlockSize, stream_);
    if (len_ == 0 && std::ferror(stream_) != 0) read_failed_ = true;
    // Searched once per block rather than once per line.
    eof_at_ = len_;
    if (mode_ == FileMode::text) {
        if (const void* eof = std::memchr(block_, kEof, len_)) {
            eof_at_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(eof) - block_);
        }
    }
    return len_ != 0;
}

// Text mode never reads past the block's first end-of-file character, so it
// lies at or after `pos`.
std::size_t InputFile::plain_run(std::size_t pos, std::size_t size) const {
    if (eof_at_ - pos < size) size = eof_at_ - pos;
    if (const void* cr = std::memchr(block_ + pos, kCr, size)) {
        size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(cr) - (block_ + pos));
    }
    return size;
}

int InputFile::translate(std::uint8_t byte) {
    if (byte == kEof) {
        ended_ = true;
        pos_ = len_ = 0;
        return -1;
    }
    // A CR at the end of a block needs the next byte of the file to decide.
    if (pos_ == len_ && !refill()) return kCr;
    if (block_[pos_] == kLf) {
        ++pos_;
        return kLf;
    }
    return kCr;
}

std::size_t InputFile::read(std::uint8_t* dest, std::size_t capacity) {
    std::size_t count = 0;
    while (count < capacity) {
        if (pos_ == len_ && !refill()) break;
        // Copies whole runs of bytes that pass unchanged; only a CR or 0x1A in
        // text mode takes the one-character path.
        std::size_t run = std::min(len_ - pos_, capacity - count);
        if (mode_ == FileMode::text) run = plain_run(pos_, run);
        std::memcpy(dest + count, block_ + pos_, run);
        pos_ += run;
        count += run;
        if (count == capacity || pos_ == len_) continue;
        // The usual line end, CR LF within the block, without a call.
        if (block_[pos_] == kCr && pos_ + 1 < len_ && block_[pos_ + 1] == kLf) {
            dest[count++] = kLf;
            pos_ += 2;
            continue;
        }
        const int c = get();
        if (c < 0) break;
        dest[count++] = static_cast<std::uint8_t>(c);
    }
    return count;
}

void InputFile::close() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    pos_ = len_ = 0;
}

bool OutputFile::open(const char* name, FileMode mode) {
    close();
    stream_ = std::fopen(name, "wb");
    mode_ = mode;
    failed_ = false;
    used_ = 0;
    return stream_ != nullptr;
}

void OutputFile::write_slowly(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        std::size_t run = size;
        if (mode_ == FileMode::text) {
            const void* lf = std::memchr(data, kLf, size);
            if (lf != nullptr) run = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - data);
        }
        append(data, run);
        data += run;
        size -= run;
        if (size == 0) break;
        static constexpr std::uint8_t kCrLf[] = {0x0D, kLf};  // only text mode gets here, at an LF
        append(kCrLf, sizeof kCrLf);
        ++data;
        --size;
    }
}

void OutputFile::append(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        if (used_ == kBufferSize) flush();
        const std::size_t room = std::min(kBufferSize - used_, size);
        std::memcpy(buffer_ + used_, data, room);
        used_ += room;
        data += room;
        size -= room;
    }
}

void OutputFile::flush() {
    if (used_ != 0 && stream_ != nullptr && std::fwrite(buffer_, 1, used_, stream_) != used_) {
        failed_ = true;
    }
    used_ = 0;
}

bool OutputFile::close() {
    if (stream_ == nullptr) return !failed_;
    flush();
    if (std::fclose(stream_) != 0) failed_ = true;
    stream_ = nullptr;
    return !failed_;
}

bool same_file(const char* a, const char* b) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), error);
}

}  // namespace orvane
