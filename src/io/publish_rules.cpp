/*
 * Decides from a name's spelling, mode bits and owner ids alone how a publication may treat what
 * it found. Nothing here asks the host or keeps state, so an answer holds only for the facts
 * passed in. The guard tests say whether a directory is shared enough to matter, and is_planted
 * then judges the entry's owner.
 */
#include "io/publish_rules.h"

#include <climits>
#include <cstring>

namespace orvane {
namespace {

constexpr std::uint32_t kSticky = 01000;
constexpr std::uint32_t kGroupWrite = 0020;
constexpr std::uint32_t kOthersWrite = 0002;
constexpr std::uint32_t kOwnerWrite = 0200;
constexpr std::uint32_t kRoot = 0;
constexpr std::uint32_t kOwnerOnlyBits = 07000;  // setuid, setgid, sticky

// The descriptor number after `prefix`, or -1: digits only, as the host names them.
int number_after(const char* name, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0) return -1;
    const char* digits = name + length;
    if (*digits == '\0') return -1;
    long value = 0;
    for (const char* c = digits; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return -1;
        value = value * 10 + (*c - '0');
        if (value > INT_MAX) return -1;
    }
    return static_cast<int>(value);
}

}  // namespace

int run_descriptor_of(const char* name) {
    struct Standard {
        const char* name;
        int descriptor;
    };
    static constexpr Standard kStandard[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
    for (const Standard& standard : kStandard) {
        if (std::strcmp(name, standard.name) == 0) return standard.descriptor;
    }
    const int numbered = number_after(name, "/dev/fd/");
    return numbered >= 0 ? numbered : number_after(name, "/proc/self/fd/");
}

bool links_are_guarded(const DirectoryFacts& directory) {
    return (directory.mode & kSticky) != 0 && (directory.mode & kOthersWrite) != 0;
}

bool files_are_guarded(const DirectoryFacts& directory) {
    // Group write counts here but not for links: mode 01770 guards files only.
    return (directory.mode & kSticky) != 0 && (directory.mode & (kOthersWrite | kGroupWrite)) != 0;
}

// Means something only in a guarded directory, so callers test the guard first.
bool is_planted(std::uint32_t entry_owner, const DirectoryFacts& directory, std::uint32_t running_user) {
    return entry_owner != running_user && entry_owner != directory.owner;
}

bool leads_only_to_its_owners(std::uint32_t link_owner, const DirectoryFacts& directory, std::uint32_t running_user) {
    const bool others_than_root_write = (directory.owner != kRoot && (directory.mode & kOwnerWrite) != 0) ||
                                        (directory.mode & (kGroupWrite | kOthersWrite)) != 0;
    return running_user == kRoot && link_owner != kRoot && others_than_root_write;
}

// A rename would cut a file off from its other names, so several links rule it out unless the
// directory is guarded.
bool replaced_by_rename(std::uint64_t links, bool guarded) { return links <= 1 || guarded; }

std::uint32_t replacement_mode(std::uint32_t old_mode, bool owner_kept, bool group_kept, std::uint32_t had_bits) {
    std::uint32_t mode = old_mode & 07777;
    if (owner_kept && group_kept) return mode;
    // With a changed owner or group, setuid or setgid would lend the wrong identity's rights.
    mode &= ~kOwnerOnlyBits;
    const std::uint32_t others = mode & 07;
    // The new group gets no more than others had: 0664 becomes 0644.
    if (!group_kept) mode = (mode & ~std::uint32_t{070}) | (mode & (others << 3));
    // The owner keeps only bits already held through had_bits: 0754 with 05 becomes 0554.
    if (!owner_kept) mode = (mode & ~std::uint32_t{0700}) | (mode & ((had_bits & 07) << 6));
    return mode;
}

}  // namespace orvane
