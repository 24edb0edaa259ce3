#pragma once
// An edit script of least length between two sequences of values, as diff(1)
// computes one on lines: every value of `before` is kept or removed, every
// value of `after` kept or added, and as many are kept as any script can keep.
//
// Of the scripts of least length it gives one, the same on every way: the
// common start and the common end are kept; between them, from the start, a
// value equal on both sides is kept, else the value of `before` is removed
// when a script of least length can still be had that way, else the value of
// `after` is added. So the way taken changes the cost, never the script.

#include <cstdint>
#include <vector>

#include "base/records.h"

namespace orvane {

enum class Edit : std::uint8_t { keep, remove, add };

// How the least length is found between the common start and end.
// - search: the furthest reach on each diagonal for one more edit at a time
//   (O((N+M)D), with N+M the values and D the edits), from the end toward the
//   start, within the band that a first script's length allows. Its cost grows
//   with the square of the edits, so it gives up past a limit set by the sizes.
// - bits: the longest common subsequence for every pair of suffixes, 64
//   columns to a word (O(NM/64)), whatever the edits.
// - chosen: first the values changed, added or removed at the same index,
//   when no value left out there on one side stands anywhere on the other
//   (then each of them is an edit of every least script, and no search is
//   needed: O(N+M)); else, when the walk that removes or adds only values
//   that stand nowhere on the other side gets through, that walk (O(N+M));
//   else search, and bits where search gives up.
enum class ScriptWay : std::uint8_t { chosen, search, bits };

// `way` search alone never gives up (tests and fuzz targets use it on small
// inputs to hold the ways equal).
std::vector<Edit> edit_script(Records before, Records after, ScriptWay way = ScriptWay::chosen);

}  // namespace orvane
