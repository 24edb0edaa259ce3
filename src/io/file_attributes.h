#pragma once
// What goes with a file's bytes beyond its mode: its access ACL and its user.*
// extended attributes, carried over to the new file that replaces it; and the
// ACL a new name gets from its directory's default ACL. Where the host or the
// file system has no such attributes, nothing here does anything.

#include <string>
#include <utility>
#include <vector>

namespace orvane {

// Extended attributes by name, with their values as the host stores them.
using FileAttributes = std::vector<std::pair<std::string, std::string>>;

// The access ACL and user.* attributes of an open file, as far as we may read
// them (security.* and the like belong to the file, not to its content).
FileAttributes attributes_to_keep(int fd);

// Gives the new file `kept` in place of what it inherited from its directory:
// a default ACL there is no part of the file it replaces. The mode set
// afterwards narrows the ACL as it narrows the bits.
void give_attributes(int fd, const FileAttributes& kept);

// Gives a new file made with mode 0600 what a file made with mode 0666 gets in
// `directory` (a descriptor, or AT_FDCWD): the directory's default ACL, or,
// without one, 0666 less the umask.
void give_new_file_access(int fd, int directory);

}  // namespace orvane
