// Publishing on Windows: the host's wide calls on full names, the new file
// made exclusively beside the name and moved over it in one step.
#if defined(_WIN32)

#include "io/publish.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <random>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "io/cleanup.h"
#include "io/host_name.h"
#include "io/windows_api.h"

namespace orvane {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return EPIPE;
        case ERROR_DIRECTORY: return ENOTDIR;
        default: return EIO;
    }
}

HANDLE as_handle(void* handle) { return static_cast<HANDLE>(handle); }

bool write_all(HANDLE file, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size < (1u << 30) ? static_cast<DWORD>(size) : DWORD{1u << 30};
        DWORD written = 0;
        if (WriteFile(file, data, chunk, &written, nullptr) == 0) {
            errno = errno_of(GetLastError());
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Replaces an existing file of that name in one step. Another run that is
// replacing or looking at the same name holds it for a moment, and the host
// refuses the move meanwhile, so it is tried again for a while.
bool move_over(const wchar_t* from, const wchar_t* to) {
    constexpr int kAttempts = 200;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING) != 0) return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kAttempts) {
            errno = errno_of(error);
            return false;
        }
        Sleep(attempt < 20 ? 1 : 10);
    }
}

// The directory part of a full name, with its separator; empty for a bare name.
std::wstring directory_of(const std::wstring& name) {
    const std::size_t at = name.find_last_of(L"\\/:");
    return at == std::wstring::npos ? std::wstring() : name.substr(0, at + 1);
}

// A name beside `directory` that nobody can guess, so that nothing put there
// beforehand can be the file written.
std::wstring unpredictable_name(const std::wstring& directory, std::random_device& random) {
    const std::uint64_t bits = static_cast<std::uint64_t>(random()) << 32 | random();
    wchar_t tail[32];
    std::swprintf(tail, 32, L".orvane-%016llx.tmp", static_cast<unsigned long long>(bits));
    return directory + tail;
}

// Where a link at the name leads: the file it names, by its full name.
std::wstring final_name(HANDLE file, const std::wstring& name) {
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return name;
        if (length < final.size()) {
            final.resize(length);
            return final;
        }
        final.resize(length + 1);
    }
}

}  // namespace

bool Publication::judge(const char* name) {
    std::wstring wide;
    if (!wide_name(name, wide)) return fail_host(ENOENT);
    // An empty name or one in a directory's form ("out/") names no file: the
    // host's own open gives the reason, and can make nothing there.
    if (wide.empty() || wide.back() == L'/' || wide.back() == L'\\') {
        const int fd = _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0) return fail_host(errno);
        _close(fd);
        return fail_host(EISDIR);
    }
    target_ = wide;
    // Asked, not opened for writing: nothing at the name changes yet.
    const HANDLE probe = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return fail_host(errno_of(error));
        way_ = Way::create;
        return open_named_new();
    }
    const DWORD type = GetFileType(probe);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool described = type == FILE_TYPE_DISK && GetFileInformationByHandle(probe, &info) != 0;
    // A link at the name stays a link: the file it leads to is replaced.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (described && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        target_ = final_name(probe, wide);
    }
    CloseHandle(probe);
    if (type != FILE_TYPE_DISK) {  // a device, a pipe, the console
        way_ = Way::stream;
        return open_existing();
    }
    if (!described) return fail_host(EIO);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return fail_host(EISDIR);
    old_.device = info.dwVolumeSerialNumber;
    old_.inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    if (info.nNumberOfLinks > 1) {
        way_ = Way::in_place;
        return open_existing() && still_the_file_judged();
    }
    way_ = Way::replace;
    return open_named_new();
}

// A file written in place is opened by its name again: a parallel run may have
// moved its own new file there meanwhile. Then the name is judged again, as on
// every host, and that file (with one name) is replaced instead.
bool Publication::still_the_file_judged() {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(as_handle(handle_), &info) == 0) return fail_host(errno_of(GetLastError()));
    const std::uint64_t index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    if (info.dwVolumeSerialNumber != old_.device || index != old_.inode || info.nNumberOfLinks <= 1) {
        return fail({FileReason::Kind::changed, 0});
    }
    return true;
}

bool Publication::open_existing() {
    const HANDLE file = CreateFileW(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fail_host(errno_of(GetLastError()));
    handle_ = file;
    return true;
}

bool Publication::open_named_new() {
    const std::wstring directory = directory_of(target_);
    std::random_device random;
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::wstring name = unpredictable_name(directory, random);
        // Noted before it exists, so that Ctrl+C just after the creation still
        // finds it; shared for deletion, so that the console handler may remove
        // it while it is open.
        place_ = note_new_file(name.c_str());
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = file;
            temporary_path_ = std::move(name);
            return true;
        }
        const DWORD error = GetLastError();
        forget_new_file(place_);
        place_ = -1;
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        // An existing writable file in a directory we cannot write to is still ours to change.
        if (way_ == Way::replace && (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)) {
            way_ = Way::in_place;
            return open_existing();
        }
        return fail_host(errno_of(error));
    }
    return fail_host(EEXIST);
}

bool Publication::commit(const std::uint8_t* data, std::size_t size) {
    if (handle_ == nullptr) return fail_host(EBADF);
    if (way_ == Way::in_place) return commit_in_place(data, size);
    const HANDLE file = as_handle(handle_);
    if (!write_all(file, data, size)) return fail_host(errno);
    handle_ = nullptr;
    if (CloseHandle(file) == 0) return fail_host(errno_of(GetLastError()));
    if (!temporary_path_.empty()) {
        if (!move_over(temporary_path_.c_str(), target_.c_str())) return fail_host(errno);
        temporary_path_.clear();
    }
    abandon();
    return true;
}

// The old bytes change only once the new ones are sure to fit: the room is
// reserved first (which leaves the visible length as it is), then written,
// then the file is cut to the new length.
bool Publication::commit_in_place(const std::uint8_t* data, std::size_t size) {
    if (!lock_in_place()) return false;
    const HANDLE file = as_handle(handle_);
    LARGE_INTEGER length{};
    if (GetFileSizeEx(file, &length) != 0 && static_cast<std::uint64_t>(length.QuadPart) < size) {
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
        if (SetFileInformationByHandle(file, FileAllocationInfo, &room, sizeof room) == 0) {
            const DWORD error = GetLastError();
            if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return fail_host(ENOSPC);
        }
    }
    if (!write_all(file, data, size)) return fail_host(errno);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    if (SetFilePointerEx(file, end, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(file) == 0) {
        return fail_host(errno_of(GetLastError()));
    }
    handle_ = nullptr;
    if (CloseHandle(file) == 0) return fail_host(errno_of(GetLastError()));
    abandon();
    return true;
}

// Two runs writing one file in place would mix their bytes and their cuts: the
// whole file is locked for the write, and closing the handle lets go of it.
// Another run's lock is waited for, kInPlaceLockWaitMs at most; a file system
// without locks is written as before.
bool Publication::lock_in_place() {
    const ULONGLONG deadline = GetTickCount64() + kInPlaceLockWaitMs;
    for (DWORD pause_ms = 1;; pause_ms = pause_ms < 50 ? pause_ms * 2 : 50) {
        OVERLAPPED whole{};
        if (LockFileEx(as_handle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                       &whole) != 0) {
            return true;
        }
        if (GetLastError() != ERROR_LOCK_VIOLATION) return true;
        if (GetTickCount64() >= deadline) return fail({FileReason::Kind::locked, 0});
        Sleep(pause_ms);
    }
}

void Publication::abandon() {
    if (handle_ != nullptr) CloseHandle(as_handle(handle_));
    handle_ = nullptr;
    if (!temporary_path_.empty()) DeleteFileW(temporary_path_.c_str());
    temporary_path_.clear();
    forget_new_file(place_);
    place_ = -1;
}

}  // namespace orvane

#endif
