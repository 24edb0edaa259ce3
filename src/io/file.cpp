/*
 * Opens input files for reading, puts failures into words and tells whether two names lead to one
 * file. Opening goes from the name to an open handle, and then asks that handle for type and size,
 * so the checks and the later reads concern the same file. Each failure closes what was opened and
 * leaves its cause in the caller's `FileReason`, which `reason_words` can turn into text.
 */
#include "io/file.h"

#if defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "io/host_name.h"

namespace orvane {
namespace {

// Reads `errno` as it stands, so it must be called right after the call that failed, before a
// close can overwrite the value.
FileReason host_reason() { return {FileReason::Kind::host, errno}; }

}  // namespace

// `size` is set only on success, and the caller then owns the stream and must close it.
std::FILE* open_regular(const char* name, std::uint64_t& size, FileReason& reason) {
#if defined(_WIN32)
    std::wstring wide;
    if (!wide_name(name, wide)) {
        reason = {FileReason::Kind::host, ENOENT};  // no file has bytes that are no UTF-8 as its name
        return nullptr;
    }
    std::FILE* stream = _wfopen(wide.c_str(), L"rb");
    if (stream == nullptr) {
        reason = host_reason();
        // The host refuses to open a directory as a file, and calls it a matter of access.
        std::error_code error;
        if (reason.error_number == EACCES && std::filesystem::is_directory(host_path(name), error)) {
            reason.error_number = EISDIR;
        }
        return nullptr;
    }
    struct _stat64 status {};
    if (_fstat64(_fileno(stream), &status) != 0) {
        reason = host_reason();
        std::fclose(stream);
        return nullptr;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(stream);
        reason = (status.st_mode & _S_IFMT) == _S_IFDIR ? FileReason{FileReason::Kind::host, EISDIR}
                                                        : FileReason{FileReason::Kind::not_a_regular_file, 0};
        return nullptr;
    }
#else
    // O_CLOEXEC keeps the descriptor from passing to a program started by exec.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = host_reason();
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        reason = host_reason();
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        reason = S_ISDIR(status.st_mode) ? FileReason{FileReason::Kind::host, EISDIR}
                                         : FileReason{FileReason::Kind::not_a_regular_file, 0};
        return nullptr;
    }
    // Not waiting was wanted for the open alone. The flag is cleared and the other status flags
    // are kept, so the stream reads in the ordinary blocking way.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        reason = host_reason();
        ::close(fd);
        return nullptr;
    }
    // From here a successful `fdopen` owns the descriptor, and `fclose` will close it; only on
    // failure must it be closed by hand.
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        reason = host_reason();
        ::close(fd);
        return nullptr;
    }
#endif
    // The length at the time of opening; the file may still change, which is why `load` compares
    // it with what it reads.
    size = static_cast<std::uint64_t>(status.st_size);
    return stream;
}

// For `foreign_link` the pointer leads into `reason` itself and lasts only as long as that string
// does. The host's words may be overwritten by a later `strerror`, so use or copy them at once.
const char* reason_words(const FileReason& reason) {
    switch (reason.kind) {
        case FileReason::Kind::not_a_regular_file: return "it is no regular file (a FIFO, a device, a socket)";
        case FileReason::Kind::shrank: return "it became shorter while it was read";
        case FileReason::Kind::planted: return "it is a file that another user owns in a shared directory";
        case FileReason::Kind::changed: return "another file was put at the name while it was opened";
        case FileReason::Kind::foreign_link: return reason.words.c_str();
        case FileReason::Kind::locked: return "another run held a lock on it for 10 seconds";
        case FileReason::Kind::host: break;
    }
    return std::strerror(reason.error_number);
}

// The overload with an error code reports failure as false instead of throwing, so a name that
// leads to no file is the same as nothing, even itself.
bool same_file(const char* a, const char* b) {
    std::error_code error;
    return std::filesystem::equivalent(host_path(a), host_path(b), error);
}

}  // namespace orvane
