#pragma once
// The moment between a name's judgement and the opening of the file it showed,
// when a parallel run may change the name: publishing calls this there. The
// command's own does nothing; a test build links one that changes the name,
// so that the re-checks after the opening are met every time. POSIX builds
// only: Windows makes the same re-check (still_the_file_judged), and its cross
// build runs no unit tests to hook it.

namespace orvane {

void between_judgement_and_opening(int directory, const char* name);

}  // namespace orvane
