#include "io/file_attributes.h"

#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

namespace orvane {
namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

mode_t current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

#if defined(__linux__)

// The host's ACL in an attribute: a little-endian 32-bit version, then entries
// of a 16-bit tag, 16-bit permission bits and a 32-bit id, all little-endian.
constexpr std::size_t kAclHeader = 4;
constexpr std::size_t kAclEntry = 8;
constexpr std::uint16_t kUserObj = 0x01;
constexpr std::uint16_t kGroupObj = 0x04;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kOther = 0x20;

std::uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

void set_le16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// One attribute's value; false when it has none (or cannot be read).
bool value_of(int fd, const char* name, std::string& value) {
    for (;;) {
        const ssize_t size = fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;  // grown meanwhile: asked again
    }
}

// The ACL a new file of mode 0666 gets from a default ACL: the owner's, the
// group class's (the mask, or the owning group's without one) and everyone
// else's bits limited to read and write; named users and groups as they are.
bool as_new_file_acl(std::string& acl) {
    if (acl.size() < kAclHeader || (acl.size() - kAclHeader) % kAclEntry != 0) return false;
    bool masked = false;
    for (std::size_t at = kAclHeader; at < acl.size(); at += kAclEntry) masked |= le16(acl, at) == kMask;
    for (std::size_t at = kAclHeader; at < acl.size(); at += kAclEntry) {
        const std::uint16_t tag = le16(acl, at);
        if (tag == kUserObj || tag == kOther || tag == (masked ? kMask : kGroupObj)) {
            set_le16(acl, at + 2, le16(acl, at + 2) & 06);
        }
    }
    return true;
}

#endif

}  // namespace

#if defined(__linux__)

FileAttributes attributes_to_keep(int fd) {
    FileAttributes kept;
    std::string names;
    for (;;) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size <= 0) return kept;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return kept;
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        std::string value;
        if ((name == kAccessAcl || name.rfind("user.", 0) == 0) && value_of(fd, name.c_str(), value)) {
            kept.emplace_back(name, std::move(value));
        }
    }
    return kept;
}

void give_attributes(int fd, const FileAttributes& kept) {
    bool acl = false;
    for (const auto& [name, value] : kept) {
        acl |= name == kAccessAcl;
        static_cast<void>(fsetxattr(fd, name.c_str(), value.data(), value.size(), 0));
    }
    if (!acl) static_cast<void>(fremovexattr(fd, kAccessAcl));
}

void give_new_file_access(int fd, int directory) {
    // The directory is held for walking only: asked through a descriptor that may read it.
    const int readable = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string acl;
    const bool inherited = readable != -1 && value_of(readable, kDefaultAcl, acl) && as_new_file_acl(acl);
    if (readable != -1) ::close(readable);
    if (inherited && fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0) return;
    static_cast<void>(fchmod(fd, 0666 & ~current_umask()));
}

#else

FileAttributes attributes_to_keep(int /*fd*/) { return {}; }
void give_attributes(int /*fd*/, const FileAttributes& /*kept*/) {}
void give_new_file_access(int fd, int /*directory*/) { static_cast<void>(fchmod(fd, 0666 & ~current_umask())); }

#endif

}  // namespace orvane

#endif
