#pragma once
// The rules publishing judges a name by, as pure functions of what the host
// reported, so that each can be tested alone and read in one place.

#include <cstdint>

namespace orvane {

// The descriptor that /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N or
// /proc/self/fd/N names: the run's own, which is written through a copy of it
// instead of being opened by name. -1 for any other name.
int run_descriptor_of(const char* name);

// A sticky directory that others may write to: one user can plant a name there
// that another user's run then meets. Links are judged in one that everyone may
// write to; files and FIFOs also in one that a group may write to.
struct DirectoryFacts {
    std::uint32_t mode = 0;  // the host's st_mode bits
    std::uint32_t owner = 0;
};
bool links_are_guarded(const DirectoryFacts& directory);
bool files_are_guarded(const DirectoryFacts& directory);

// Something at a name in a guarded directory that belongs to neither the
// running user nor the directory's owner: it was planted there, and is never
// followed, opened or written.
bool is_planted(std::uint32_t entry_owner, const DirectoryFacts& directory, std::uint32_t running_user);

// Run as root, a link that another user owns, in a directory that someone
// other than root can write, may have been put there by that user to make root
// write where they may not: it is followed only to what its owner owns too (or,
// for a name not there yet, into a directory its owner owns). Gives true for
// such a link. Everyone else's runs can only be led where they may write anyway.
bool leads_only_to_its_owners(std::uint32_t link_owner, const DirectoryFacts& directory, std::uint32_t running_user);

// Whether a regular file with `links` names is replaced by a new file renamed
// over it (rather than written in place): with one name; with none, as a file
// looks for a moment while a parallel run renames its own over it; and in a
// guarded directory whatever it has, since another name may be a trap.
bool replaced_by_rename(std::uint64_t links, bool guarded);

// The permission bits (st_mode & 07777) that a new file replacing one with
// `old_mode` takes. Bits that only an owner may hold (setuid, setgid, sticky)
// stay only when the new file keeps the old owner and group; when it cannot,
// the bits narrow so that no one gains access: a new group gets no more than
// everyone had, and the new owner (the running user) no more than the class it
// had on the old file (`had_bits`, the three bits of that class).
std::uint32_t replacement_mode(std::uint32_t old_mode, bool owner_kept, bool group_kept, std::uint32_t had_bits);

}  // namespace orvane
