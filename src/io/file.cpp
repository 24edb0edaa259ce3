#include "io/file.h"

#if defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/diagnostics.h"
#include "base/text_pass.h"

namespace orvane {
namespace {

// Opens `name` for reading only when it is a regular file, and gives its length.
// The descriptor is opened without waiting (a FIFO would otherwise block until a
// writer came) and then asked what it is.
std::FILE* open_regular(const char* name, std::uint64_t& size) {
#if defined(_WIN32)
    std::FILE* stream = std::fopen(name, "rb");
    if (stream == nullptr) {
        // The host refuses to open a directory as a file, and calls it a matter of access.
        std::error_code error;
        if (errno == EACCES && std::filesystem::is_directory(std::filesystem::path(name), error)) errno = EISDIR;
        return nullptr;
    }
    struct _stat64 status {};
    if (_fstat64(_fileno(stream), &status) != 0) {
        std::fclose(stream);
        return nullptr;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(stream);
        errno = (status.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : kNotARegularFile;
        return nullptr;
    }
#else
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The host's reason is left in errno for the explanation of the failure.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(status.st_mode) ? EISDIR : kNotARegularFile;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        ::close(fd);
        return nullptr;
    }
#endif
    size = static_cast<std::uint64_t>(status.st_size);
    return stream;
}

}  // namespace

bool InputFile::open(const char* name, FileMode mode) {
    close();
    stream_ = open_regular(name, size_);
    if (stream_ == nullptr) return false;
    mode_ = mode;
    ended_ = false;
    read_failed_ = false;
    unread_ = size_;
    pos_ = len_ = 0;
    return true;
}

// Reads up to `want` bytes of the file into `into`, never past its length at
// opening; gives how many arrived.
std::size_t InputFile::take(std::uint8_t* into, std::size_t want) {
    if (unread_ < want) want = static_cast<std::size_t>(unread_);
    const std::size_t got = std::fread(into, 1, want, stream_);
    unread_ -= got;
    // A file that ends before the length it was opened with has shrunk: what
    // is missing must not read as zeros.
    if (got < want) {
        if (std::ferror(stream_) == 0) errno = kFileShrank;  // a failed read leaves its own reason
        read_failed_ = true;
        unread_ = 0;
    }
    return got;
}

bool InputFile::refill() {
    pos_ = len_ = 0;
    if (stream_ == nullptr || ended_ || unread_ == 0) return false;
    len_ = take(block_, kBlockSize);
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

// With nothing in the block and room for a block or more, the bytes go straight
// into `dest` and text mode translates them there: no copy through the block.
std::size_t InputFile::read_direct(std::uint8_t* dest, std::size_t room) {
    const std::size_t got = take(dest, room);
    if (mode_ == FileMode::binary) return got;
    const TextPass text = text_pass(dest, got);
    ended_ = text.ended;
    const std::size_t count = text.length;
    // A CR at the end of what was read needs the next byte of the file to decide.
    if (!ended_ && count != 0 && dest[count - 1] == kCr && refill() && block_[0] == kLf) {
        dest[count - 1] = kLf;
        pos_ = 1;
    }
    return count;
}

std::size_t InputFile::read(std::uint8_t* dest, std::size_t capacity) {
    std::size_t count = 0;
    while (count < capacity) {
        if (pos_ == len_ && capacity - count >= kBlockSize && stream_ != nullptr && !ended_ && unread_ != 0) {
            count += read_direct(dest + count, capacity - count);
            continue;
        }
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

bool same_file(const char* a, const char* b) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), error);
}

}  // namespace orvane
