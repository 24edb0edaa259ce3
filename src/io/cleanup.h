#pragma once
// New files that carry a name while their publication is in progress. When a
// signal ends the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT; Ctrl+C or a closed
// console on Windows), they are removed before the run ends, so that no stray
// file is left in the user's directory. The few words of state this needs live
// here and nowhere else: a handler has only them to go by.

namespace orvane {

// Installs the handlers, once per process. A signal that the run was started
// with ignored (nohup) stays ignored. The handlers then end the run by the
// signal's own default action.
void remove_new_files_on_signals();

#if defined(_WIN32)
// Notes the full name of a new file; gives the note's place, or -1 when every
// place is taken (the file is then left to the run's own clean-up).
int note_new_file(const wchar_t* path);
#else
// Notes a new file by its directory (a descriptor, or AT_FDCWD) and its name
// there, which must be shorter than 64 bytes.
int note_new_file(int directory, const char* name);
#endif

// The file has its final name, or is gone: nothing to remove any more.
void forget_new_file(int place);

}  // namespace orvane
