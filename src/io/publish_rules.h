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

// The permission bits (st_mode & 07777) that a new file replacing one with
// `old_mode` takes. Bits that only an owner may hold (setuid, setgid, sticky)
// stay only when the new file keeps the old owner and group; when it cannot,
// the bits narrow so that no one gains access: a new group gets no more than
// everyone had, and the new owner (the running user) no more than the class it
// had on the old file (`had_bits`, the three bits of that class).
std::uint32_t replacement_mode(std::uint32_t old_mode, bool owner_kept, bool group_kept, std::uint32_t had_bits);

}  // namespace orvane
