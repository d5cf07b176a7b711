// Nearest name: the name a mistyped one was most likely meant to be, for the "did you mean"
// of options and commands.
//
// State: none. Operations: NearestName.
#pragma once

// The candidate nearest to name by edit distance (insertions, deletions, changes, and swaps of
// two neighbours), if it is within 2; the first such candidate on a tie; null when none is that
// near or a name is longer than 31 characters.
const char* NearestName(const char* name, const char* const* candidates, int count);
