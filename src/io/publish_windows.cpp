// Publishing on Windows: full names, the host's own replacing rename.
#if defined(_WIN32)

#include "io/publish.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

int create_exclusive(const char* name) {
    return _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int open_truncating(const char* name) {
    return _open(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long write_some(int fd, const std::uint8_t* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}
int close_file(int fd) { return _close(fd); }
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        default: return EIO;
    }
}
// Replaces an existing file of that name in one step. Another run that is
// replacing or looking at the same name holds it for a moment, and the host
// refuses the rename meanwhile, so it is tried again for a while.
int rename_over(const char* from, const char* to) {
    constexpr int kAttempts = 200;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0) return 0;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kAttempts) {
            errno = errno_of(error);
            return -1;
        }
        Sleep(attempt < 20 ? 1 : 10);
    }
}
bool write_all(int fd, const std::uint8_t* data, std::size_t size, int& error) {
    while (size > 0) {
        const long written = write_some(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Where the bytes for `name` go, found by following its symbolic links.
struct Plan {
    enum class Way { replace, create, in_place } way = Way::in_place;
    fs::path target;
    unsigned mode = 0;  // replace: the permission bits of the file replaced
};

Plan plan_for(const char* name) {
    constexpr int kMaxLinks = 40;  // as many as the host follows before it calls it a loop
    fs::path path(name);
    // An empty name or one in a directory's form ("out/") names no file to
    // replace: opening it in place names the reason.
    if (!path.has_filename()) return {};
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (status.type() == fs::file_type::not_found) return {Plan::Way::create, path};
        if (error) return {};  // opening it in place names the reason
        if (fs::is_symlink(status)) {
            const fs::path link = fs::read_symlink(path, error);
            if (error) return {};
            path = link.is_absolute() ? link : path.parent_path() / link;
            continue;
        }
        if (fs::is_regular_file(status) && fs::hard_link_count(path, error) == 1 && !error) {
            return {Plan::Way::replace, path, static_cast<unsigned>(status.permissions() & fs::perms::mask)};
        }
        return {};  // a device, a FIFO, a directory or a file with other names
    }
    return {};
}

// A name in `directory` that nobody can guess, so that no file or link planted
// there beforehand can be the one written.
std::string unpredictable_name(const fs::path& directory, std::random_device& random) {
    const std::uint64_t bits = static_cast<std::uint64_t>(random()) << 32 | random();
    char tail[32];
    std::snprintf(tail, sizeof tail, ".orvane-%016llx.tmp", static_cast<unsigned long long>(bits));
    return (directory / tail).string();
}

bool may_write_in_place_instead(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

// No fsync: the image is always made again from the text the user keeps, and
// flushing to the disk would cost every run more than the whole conversion.
bool Publication::open(const char* name) {
    abandon();
    error_ = 0;
    const Plan plan = plan_for(name);
    if (plan.way == Plan::Way::in_place) return open_in_place(name);
    leaf_ = plan.target.string();
    way_ = plan.way == Plan::Way::replace ? Way::replace : Way::create;
    if (open_named_new()) return true;
    // An existing writable file in a directory we cannot write to is still ours to change.
    if (may_write_in_place_instead(error_)) return open_in_place(name);
    return false;
}

bool Publication::open_named_new() {
    fs::path directory = fs::path(leaf_).parent_path();
    if (directory.empty()) directory = ".";
    std::random_device random;
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = unpredictable_name(directory, random);
        fd_ = create_exclusive(name.c_str());
        if (fd_ >= 0) {
            temporary_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) break;
    }
    return fail(errno);
}

bool Publication::open_in_place(const char* name) {
    way_ = Way::in_place;
    error_ = 0;
    fd_ = open_truncating(name);
    if (fd_ < 0) error_ = errno;
    return fd_ >= 0;
}

bool Publication::commit(const std::uint8_t* data, std::size_t size) {
    if (fd_ < 0) return fail(EBADF);
    if (!write_all(fd_, data, size, error_)) return fail(error_);
    const int fd = fd_;
    fd_ = -1;
    if (close_file(fd) != 0) {
        return fail(errno);
    }
    if (temporary_.empty()) return true;
    if (rename_over(temporary_.c_str(), leaf_.c_str()) != 0) {
        return fail(errno);
    }
    temporary_.clear();
    return true;
}

bool Publication::fail(int error) {
    abandon();
    error_ = error;
    return false;
}

void Publication::abandon() {
    if (fd_ >= 0) close_file(fd_);
    fd_ = -1;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}

}  // namespace orvane

#endif
