// Publishing on POSIX hosts: every step relative to a directory descriptor.
#if !defined(_WIN32)

#include "io/publish.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <random>
#include <vector>

#include "io/cleanup.h"
#include "io/file_attributes.h"
#include "io/publish_rules.h"
#include "io/publish_seam.h"

namespace orvane {

// Nothing happens here between a judgement and the opening; the unit tests
// put their own in its place, to change the name at that very moment.
__attribute__((weak)) void between_judgement_and_opening(int /*directory*/, const char* /*name*/) {}

namespace {

constexpr int kMaxLinks = 40;  // as many as the host follows before it calls it a loop

// O_PATH: a directory we may search but not list is still ours to work in.
#if defined(O_PATH)
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

FileReason host_reason(int error) { return {FileReason::Kind::host, error}; }

bool read_link(int directory, const std::string& name, std::string& target) {
    std::vector<char> room(256);
    for (;;) {
        const ssize_t length = readlinkat(directory, name.c_str(), room.data(), room.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < room.size()) {
            target.assign(room.data(), static_cast<std::size_t>(length));
            return true;
        }
        room.resize(room.size() * 2);
    }
}

// The facts of a directory that the shared-directory rules look at.
bool directory_facts(int directory, struct stat& here) {
    return (directory == AT_FDCWD ? stat(".", &here) : fstat(directory, &here)) == 0;
}

// Where a name leads once every link on its way and at its end is followed.
struct Resolved {
    int directory = AT_FDCWD;  // the directory of the last name (a descriptor of ours, or AT_FDCWD)
    std::string leaf;          // the last name there: no link
    bool found = false;        // something is there, as `entry` describes it
    struct stat entry {};
    int descriptor = -1;  // or: one of the run's own descriptors, which a link at the end named
};

// The names of a path to walk, put before those still to come. "." steps
// nowhere, but as the very last name it is what the name leads to.
void add_front(std::deque<std::string>& rest, const std::string& path) {
    std::deque<std::string> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    const bool ends_the_path = rest.empty();
    for (std::size_t k = parts.size(); k-- > 0;) {
        if (parts[k] == "." && !(ends_the_path && k + 1 == parts.size())) continue;
        rest.push_front(std::move(parts[k]));
    }
}

// Run as root, a link that another user may have put where it stands is
// followed only to what that user owns too (see leads_only_to_its_owners).
struct OwnersOnly {
    std::size_t rest;  // how many names are left to walk once the link's target is met
    std::uint32_t owner;
    std::string link;  // the link as walked, for the reason
};

FileReason foreign_link(const OwnersOnly& link) {
    FileReason reason{FileReason::Kind::foreign_link, 0};
    reason.words = "the link " + link.link + " belongs to uid " + std::to_string(link.owner) +
                   ", stands where others than root can write, and leads to what that user does not own";
    return reason;
}

// Walks `path` a name at a time from the working directory: each directory is
// opened from the one before it, and each link, on the way or at the end, is
// judged where it stands (one planted in a shared directory is refused), read,
// and its target walked from the link's own directory. A path that ends in a
// link to a name that does not exist yet ends at that name.
bool resolve(const std::string& path, Resolved& resolved, FileReason& reason) {
    const uid_t me = geteuid();
    std::deque<std::string> rest;
    add_front(rest, path);
    int current = AT_FDCWD;
    std::string walked;  // the directories walked, as a name, for a reason
    std::vector<OwnersOnly> owners_only;
    const auto step_to = [&current](int next) {
        if (current >= 0) ::close(current);
        current = next;
    };
    const auto stop = [&step_to]() {
        step_to(AT_FDCWD);
        return false;
    };
    const auto failed = [&](FileReason why) {
        reason = std::move(why);
        return stop();
    };
    const auto from_root = [&]() {
        const int root = ::open("/", kDirectoryFlags);
        if (root == -1) return false;
        step_to(root);
        walked = "/";
        return true;
    };
    // What a link of another user leads to, met now, must be that user's too.
    const auto owned_as_required = [&](std::uint32_t owner) {
        for (auto link = owners_only.begin(); link != owners_only.end();) {
            if (link->rest != rest.size()) {
                ++link;
            } else if (link->owner != owner) {
                reason = foreign_link(*link);
                return false;
            } else {
                link = owners_only.erase(link);
            }
        }
        return true;
    };
    const auto here_owned_as_required = [&]() {
        if (owners_only.empty()) return true;
        struct stat here {};
        if (!directory_facts(current, here)) {
            reason = host_reason(errno);
            return false;
        }
        return owned_as_required(here.st_uid);
    };
    if (path.front() == '/' && !from_root()) return failed(host_reason(errno));
    int hops = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        if (name != ".." || last) {
            struct stat entry {};
            if (fstatat(current, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
                if (!last || errno != ENOENT) return failed(host_reason(errno));
                if (!here_owned_as_required()) return stop();
                resolved.directory = current;
                resolved.leaf = name;
                return true;
            }
            if (!owned_as_required(entry.st_uid)) return stop();
            if (S_ISLNK(entry.st_mode)) {
                struct stat here {};
                if (!directory_facts(current, here)) return failed(host_reason(errno));
                const DirectoryFacts facts{here.st_mode, here.st_uid};
                if (links_are_guarded(facts) && is_planted(entry.st_uid, facts, me)) {
                    return failed({FileReason::Kind::planted, 0});
                }
                if (++hops > kMaxLinks) return failed(host_reason(ELOOP));
                std::string target;
                if (!read_link(current, name, target)) return failed(host_reason(errno));
                if (target.empty()) return failed(host_reason(ENOENT));
                if (last) {
                    const int own = run_descriptor_of(target.c_str());
                    if (own >= 0) {
                        step_to(AT_FDCWD);
                        resolved.descriptor = own;
                        return true;
                    }
                    if (target.back() == '/') return failed(host_reason(EISDIR));
                }
                if (leads_only_to_its_owners(entry.st_uid, facts, me)) {
                    owners_only.push_back({rest.size(), entry.st_uid, walked + name});
                }
                if (target.front() == '/' && !from_root()) return failed(host_reason(errno));
                add_front(rest, target);
                // A link to "." leads to the directory it stands in.
                if (!here_owned_as_required()) return stop();
                continue;
            }
            if (last) {
                resolved.directory = current;
                resolved.leaf = name;
                resolved.found = true;
                resolved.entry = entry;
                return true;
            }
            if (!S_ISDIR(entry.st_mode)) return failed(host_reason(ENOTDIR));
        }
        // O_NOFOLLOW: a link swapped in since it was judged fails here instead.
        const int next = openat(current, name.c_str(), kDirectoryFlags | O_NOFOLLOW);
        if (next == -1) return failed(host_reason(errno));
        step_to(next);
        walked += name + "/";
        if (name == ".." && !here_owned_as_required()) return stop();
    }
    return failed(host_reason(ENOENT));  // not reached: the last name always ends the walk
}

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A name in the directory that nobody can guess, so that nothing planted there
// beforehand can be the file written.
std::string unpredictable_name(std::random_device& random) {
    const std::uint64_t bits = static_cast<std::uint64_t>(random()) << 32 | random();
    char name[32];
    std::snprintf(name, sizeof name, ".orvane-%016llx.tmp", static_cast<unsigned long long>(bits));
    return name;
}

bool is_member_of(gid_t group) {
    if (getegid() == group) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int found = getgroups(count, groups.data());
    for (int k = 0; k < found; ++k) {
        if (groups[static_cast<std::size_t>(k)] == group) return true;
    }
    return false;
}

// The host can make no new file in this directory; an existing file of one's
// own there can still be written in place.
bool no_new_file_here(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

bool Publication::judge(const char* name) {
    const int own = run_descriptor_of(name);
    if (own >= 0) return open_descriptor(own);
    const std::string given = name;
    // An empty name or one in a directory's form ("out/") names no file: the
    // host's own open gives the reason, and can make nothing there.
    if (given.empty() || given.back() == '/') {
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) return fail_host(errno);
        ::close(fd);
        return fail_host(EISDIR);
    }
    Resolved at;
    FileReason why;
    if (!resolve(given, at, why)) return fail(std::move(why));
    if (at.descriptor >= 0) return open_descriptor(at.descriptor);
    directory_ = at.directory;
    leaf_ = std::move(at.leaf);
    if (!at.found) {
        way_ = Way::create;
        return open_new();
    }
    struct stat here {};
    if (!directory_facts(directory_, here)) return fail_host(errno);
    new_group_ = (here.st_mode & S_ISGID) != 0 ? here.st_gid : getegid();
    const struct stat& entry = at.entry;
    if (S_ISDIR(entry.st_mode)) return fail_host(EISDIR);
    const DirectoryFacts facts{here.st_mode, here.st_uid};
    const bool regular = S_ISREG(entry.st_mode);
    const bool guarded = files_are_guarded(facts);
    if (guarded && (regular || S_ISFIFO(entry.st_mode)) && is_planted(entry.st_uid, facts, geteuid())) {
        return fail({FileReason::Kind::planted, 0});
    }
    old_ = {entry.st_mode, entry.st_uid, entry.st_gid, static_cast<std::uint64_t>(entry.st_dev),
            static_cast<std::uint64_t>(entry.st_ino)};
    if (!regular) {
        way_ = Way::stream;
        return open_existing();
    }
    in_place_allowed_ = !guarded;
    if (replaced_by_rename(entry.st_nlink, guarded)) {
        way_ = Way::replace;
        return open_new();
    }
    way_ = Way::in_place;
    if (!open_existing()) return false;
    // Its other name may have been only the passing one of a parallel
    // run's rename: a file with one name now is replaced, not written in place.
    struct stat opened {};
    if (fstat(fd_, &opened) != 0) return fail_host(errno);
    if (opened.st_nlink == 1) return fail({FileReason::Kind::changed, 0});
    return true;
}

bool Publication::open_descriptor(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1) return fail_host(errno);
    if ((flags & O_ACCMODE) == O_RDONLY) return fail_host(EBADF);
    fd_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ == -1) return fail_host(errno);
    way_ = Way::descriptor;
    return true;
}

bool Publication::open_existing() {
    between_judgement_and_opening(directory_, leaf_.c_str());
    // Without O_NONBLOCK a FIFO with no reader would hold the run forever.
    fd_ = openat(directory_, leaf_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ == -1) return fail_host(errno);
    struct stat opened {};
    if (fstat(fd_, &opened) != 0) return fail_host(errno);
    // Something else was put at the name since it was judged.
    if (opened.st_dev != old_.device || opened.st_ino != old_.inode) return fail({FileReason::Kind::changed, 0});
    const int flags = fcntl(fd_, F_GETFL);
    if (flags == -1 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == -1) return fail_host(errno);
    return true;
}

bool Publication::open_new() {
#if defined(O_TMPFILE)
    // Unnamed, it is no one else's to open. A name of its own only comes once
    // its data is whole; a new name gets the ordinary mode (umask or the
    // directory's default ACL) from the host itself.
    fd_ = openat(directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, way_ == Way::create ? 0666 : 0600);
    if (fd_ != -1) {
        unnamed_ = true;
        return true;
    }
    // Some file systems and older kernels have no unnamed files.
#endif
    return open_named_new();
}

bool Publication::open_named_new() {
    std::random_device random;
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = unpredictable_name(random);
        // Noted before it exists, so a signal just after the creation still finds it.
        place_ = note_new_file(directory_, name.c_str());
        fd_ = openat(directory_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ != -1) {
            temporary_ = std::move(name);
            return true;
        }
        const int error = errno;
        forget_new_file(place_);
        place_ = -1;
        errno = error;
        if (errno != EEXIST) break;
    }
    if (way_ == Way::replace && in_place_allowed_ && no_new_file_here(errno)) {
        way_ = Way::in_place;
        return open_existing();
    }
    return fail_host(errno);
}

bool Publication::commit(const std::uint8_t* data, std::size_t size) {
    if (fd_ == -1) return fail_host(EBADF);
    switch (way_) {
        case Way::create:
        case Way::replace: return commit_new(data, size);
        case Way::in_place: return commit_in_place(data, size);
        case Way::stream:
        case Way::descriptor: break;
        case Way::none: return fail_host(EBADF);
    }
    if (!write_all(fd_, data, size)) return fail_host(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail_host(errno);
    abandon();
    return true;
}

bool Publication::commit_new(const std::uint8_t* data, std::size_t size) {
    if (!write_all(fd_, data, size)) return fail_host(errno);
    give_final_mode();
    if (unnamed_) return name_unnamed(data, size);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail_host(errno);
    if (renameat(directory_, temporary_.c_str(), directory_, leaf_.c_str()) != 0) return fail_host(errno);
    temporary_.clear();
    abandon();
    return true;
}

bool Publication::name_unnamed(const std::uint8_t* data, std::size_t size) {
    char self[48];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    if (way_ == Way::create) {
        if (linkat(AT_FDCWD, self, directory_, leaf_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            const int fd = fd_;
            fd_ = -1;
            if (::close(fd) == 0) {
                abandon();
                return true;
            }
            const int error = errno;
            unlinkat(directory_, leaf_.c_str(), 0);
            return fail_host(error);
        }
        // Made meanwhile, by a parallel run: it is replaced like an old file.
        if (errno != EEXIST) return name_anew(data, size);
    }
    // A unique name first, then at once over the old file: a SIGKILL in
    // between is the one moment that can leave that name behind.
    std::random_device random;
    constexpr int kAttempts = 100;
    for (int attempt = 0;; ++attempt) {
        std::string name = unpredictable_name(random);
        place_ = note_new_file(directory_, name.c_str());
        if (linkat(AT_FDCWD, self, directory_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = std::move(name);
            break;
        }
        const int error = errno;
        forget_new_file(place_);
        place_ = -1;
        if (error != EEXIST) return name_anew(data, size);
        if (attempt + 1 == kAttempts) return fail_host(error);
    }
    if (renameat(directory_, temporary_.c_str(), directory_, leaf_.c_str()) != 0) return fail_host(errno);
    temporary_.clear();
    // Closed only now, to keep that moment short. The data went to a local
    // file system (the only kind with unnamed files), whose close reports nothing.
    abandon();
    return true;
}

// Without /proc the unnamed file cannot be named: the bytes go into a named
// new file instead, which is removed again if a signal ends the run.
bool Publication::name_anew(const std::uint8_t* data, std::size_t size) {
    ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
    return open_named_new() && commit(data, size);
}

void Publication::give_final_mode() {
    if (way_ == Way::create) {
        // An unnamed file got what a new name gets from the host itself.
        if (!unnamed_) give_new_file_access(fd_, directory_);
        return;
    }
    const uid_t me = geteuid();
    bool owner_kept = old_.owner == me;
    bool group_kept = old_.group == new_group_;
    if (me == 0 && (!owner_kept || !group_kept)) {
        // fchown clears setuid and setgid, so it comes before fchmod.
        if (fchown(fd_, old_.owner, old_.group) == 0) owner_kept = group_kept = true;
    } else if (!group_kept && fchown(fd_, static_cast<uid_t>(-1), old_.group) == 0) {
        group_kept = true;
    }
    give_attributes(fd_, old_attributes());
    std::uint32_t had = (old_.mode >> 6) & 07;
    if (!owner_kept) had = is_member_of(old_.group) ? (old_.mode >> 3) & 07 : old_.mode & 07;
    // A file system without permission bits refuses this; the file is whole all
    // the same. It narrows a kept ACL as it narrows the bits.
    static_cast<void>(fchmod(fd_, replacement_mode(old_.mode, owner_kept, group_kept, had)));
}

// The access ACL and user.* attributes of the file replaced, when it is still
// the one judged and we may open it to read them.
FileAttributes Publication::old_attributes() const {
    const int old = openat(directory_, leaf_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old == -1) return {};
    struct stat opened {};
    FileAttributes kept;
    if (fstat(old, &opened) == 0 && opened.st_dev == old_.device && opened.st_ino == old_.inode) {
        kept = attributes_to_keep(old);
    }
    ::close(old);
    return kept;
}

// The old bytes change only once the new ones are sure to fit: a size limit
// and a full disk are refused first, and the visible length stays until then.
bool Publication::commit_in_place(const std::uint8_t* data, std::size_t size) {
    if (!lock_in_place()) return false;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
        return fail_host(EFBIG);
    }
#if defined(FALLOC_FL_KEEP_SIZE)
    if (size > 0 && fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        return fail_host(errno);
    }
#endif
    if (!write_all(fd_, data, size)) return fail_host(errno);
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return fail_host(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail_host(errno);
    abandon();
    return true;
}

// Two runs writing one file in place would mix their bytes and their cuts: the
// whole file is locked for the write, by a lock of this open file's own (which
// no other descriptor shares), and its closing lets go of it. Another run's lock
// is waited for, kInPlaceLockWaitMs at most; a file system without locks is
// written as before.
bool Publication::lock_in_place() {
#if defined(F_OFD_SETLK)
    constexpr int kSetLock = F_OFD_SETLK;
#else
    constexpr int kSetLock = F_SETLK;
#endif
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kInPlaceLockWaitMs);
    for (long pause_ms = 1;; pause_ms = std::min(pause_ms * 2, 50L)) {
        if (fcntl(fd_, kSetLock, &whole) == 0) return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return true;
        if (std::chrono::steady_clock::now() >= deadline) return fail({FileReason::Kind::locked, 0});
        const timespec pause{0, pause_ms * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

void Publication::close_directory() {
    if (directory_ >= 0) ::close(directory_);
    directory_ = -1;
}

void Publication::abandon() {
    if (fd_ != -1) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlinkat(directory_, temporary_.c_str(), 0);
    temporary_.clear();
    forget_new_file(place_);
    place_ = -1;
    unnamed_ = false;
    close_directory();
}

}  // namespace orvane

#endif
