#pragma once
// Publishing bytes under a file name, whole or not at all, in a way that no
// other user, signal or odd name can subvert.
//
// The name is judged one step at a time, relative to its own directory (opened
// once): each symbolic link is read and its target judged in turn, so the file
// finally replaced is named by its directory and its name there, and no path
// is ever longer than one the user gave.
// - A regular file with one link, or nothing at all: the bytes go into a new
//   file made only for them, readable by no one else, which gets its final mode
//   (and, for root, the old file's owner and group) once the data is whole and
//   is then given the name. On Linux the new file has no name at all until
//   then, so even SIGKILL leaves nothing behind; elsewhere it has a name nobody
//   can guess, removed again when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the run.
//   The new file keeps the old one's access ACL and user.* attributes; a new
//   name gets what any new file gets there (the directory's default ACL).
// - A regular file of one's own with other names, or one in a directory where
//   no new file can be made, is written in place, locked against another run
//   doing the same; a full disk or a size limit is refused before any old byte
//   changes.
// - A FIFO, socket, terminal or device is opened once, without waiting for a
//   reader, and written as it is.
// - /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are the run's own
//   descriptors and are written through a copy of them.
// - In a sticky directory that others may write to, a link, FIFO or file owned
//   by neither the running user nor the directory's owner was planted there: it
//   is refused (reason() is FileReason::Kind::planted) and nothing is written
//   through it. A file of one's own with other names is replaced there, never
//   written in place: another of its names may be the trap.
// - Run as root, another user's link where others than root can write leads
//   only to what that user owns (FileReason::Kind::foreign_link otherwise).
//
// The states of a publication (way_), and what the members hold in each:
//   none        nothing is open; reason_ says why the last step failed (a host
//               error of 0 when none did). Every failure and every commit ends here.
//   create      nothing was at the name: fd_ (handle_) is a new file of ours
//               alone, without a name (unnamed_) or under temporary_ beside the
//               name, noted at place_ for the signal handlers; leaf_ in
//               directory_ (target_) is the name it will get.
//   replace     a regular file is at the name: the new file as for create, and
//               old_ describes the file it will be renamed over.
//   in_place    fd_ is that regular file itself, opened for writing; old_
//               describes it. commit() locks it whole first, and the closing
//               lets go of the lock.
//   stream      fd_ is the FIFO, socket, terminal or device at the name.
//   descriptor  fd_ is a copy of one of the run's own descriptors.

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/file.h"
#include "io/file_attributes.h"

namespace orvane {

// How long a write in place waits for another run's lock on the same file.
inline constexpr int kInPlaceLockWaitMs = 10000;

class Publication {
public:
    Publication() = default;
    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;
    // A publication never committed leaves no new file behind and the name as it was.
    ~Publication() { abandon(); }

    // Judges the name and makes or opens the file that the bytes will go to.
    // Nothing that the name shows changes yet. Gives false when that cannot be done.
    bool open(const char* name);

    // Writes the bytes and gives the new file its name. Gives false when any
    // step failed; the name then shows what it showed before (except for a
    // stream or device, which has taken what was written).
    bool commit(const std::uint8_t* data, std::size_t size);

    // True when the bytes go to one of the run's own descriptors: whatever the
    // run printed on standard output belongs before them and is flushed first.
    bool writes_to_run_descriptor() const { return way_ == Way::descriptor; }

    // Why the step that failed failed (a host error of 0 if none did).
    const FileReason& reason() const { return reason_; }

private:
    enum class Way { none, create, replace, in_place, stream, descriptor };

    // The file at the name when it was judged, as the host described it.
    struct OldFile {
        std::uint32_t mode = 0;
        std::uint32_t owner = 0;
        std::uint32_t group = 0;
        std::uint64_t device = 0;  // with inode: which file it was
        std::uint64_t inode = 0;
    };

    // One judgement of the name and the opening of what it showed; false with
    // FileReason::Kind::changed when the name changed in between.
    bool judge(const char* name);
    bool open_existing();
    bool open_named_new();
    bool commit_in_place(const std::uint8_t* data, std::size_t size);
    bool lock_in_place();
    bool fail(FileReason reason);
    bool fail_host(int error) { return fail({FileReason::Kind::host, error}); }
    void abandon();

    Way way_ = Way::none;
    OldFile old_;
    int place_ = -1;  // the note that lets a signal remove the named new file
    FileReason reason_;

#if defined(_WIN32)
    bool still_the_file_judged();

    // Windows has no directory descriptors: full names and the open file.
    void* handle_ = nullptr;       // a HANDLE
    std::wstring target_;          // the name replaced or made, links followed
    std::wstring temporary_path_;  // the named new file; empty when there is none
#else
    bool open_descriptor(int descriptor);
    bool open_new();
    bool commit_new(const std::uint8_t* data, std::size_t size);
    bool name_unnamed(const std::uint8_t* data, std::size_t size);
    bool name_anew(const std::uint8_t* data, std::size_t size);
    void give_final_mode();
    FileAttributes old_attributes() const;
    void close_directory();

    int directory_ = -1;     // the directory of the name finally judged (or AT_FDCWD)
    std::string leaf_;       // the name there
    std::string temporary_;  // the new file's own name there; empty while it has none
    int fd_ = -1;
    bool unnamed_ = false;          // the new file has no name yet (Linux)
    bool in_place_allowed_ = true;  // no: a file with other names in a shared directory
    std::uint32_t new_group_ = 0;   // the group a new file in that directory gets
#endif
};

}  // namespace orvane
