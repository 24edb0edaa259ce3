#pragma once
// A run started with standard input, output or error closed (`2>&-`, a daemon,
// some CI steps) would hand that descriptor's number to the first file it
// opens, and the console lines meant for it would land in that file.

namespace orvane {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, before the
// run opens anything else. False when that cannot be done: the run must then
// end at once. On Windows files never take a standard handle's place, and a
// missing standard handle writes nothing anywhere: nothing to do.
bool open_closed_standard_descriptors();

}  // namespace orvane
