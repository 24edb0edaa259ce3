#pragma once
// Publishing bytes under a file name, whole or not at all.
//
// When the name leads (through any symbolic links) to a regular file with one
// link, or to nothing, the bytes go into a new file of an unpredictable name in
// that same directory, created exclusively, which then takes the old file's
// permission bits and is renamed over the name: a reader or a parallel run sees
// the old file or the new one, never a part, and a full disk keeps the old one.
// A symbolic link at the name stays a link; the file it leads to is replaced.
// Anything else (a device, a FIFO, a file with more than one hard link), or a
// directory where no new file can be made, is written in place.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orvane {

class Publication {
public:
    Publication() = default;
    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;
    // A publication never committed leaves no new file behind.
    ~Publication() { abandon(); }

    // Makes the file that the bytes will go to (for a file written in place,
    // opens it, which empties it). Gives false when that cannot be done.
    bool open(const char* name);

    // Writes the bytes, closes the file and, unless it is written in place,
    // renames it over the name. Gives false when any step failed; the new file
    // is removed then and the name still shows what it showed before.
    bool commit(const std::uint8_t* data, std::size_t size);

    // The host's error number (errno) of the step that failed, 0 if none did.
    int error() const { return error_; }

private:
    bool open_new(const std::filesystem::path& directory);
    bool open_in_place(const char* name);
    bool fail();
    void abandon();

    std::string target_;     // where the new file is renamed to: the name, links followed
    std::string temporary_;  // the new file's name; empty when writing in place
    int fd_ = -1;
    bool keep_mode_ = false;  // a file is replaced: the new one takes its permission bits
    unsigned mode_ = 0;
    int error_ = 0;
};

}  // namespace orvane
