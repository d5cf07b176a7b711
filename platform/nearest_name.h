// Nearest name: the candidate a mistyped name was most likely meant to be, for the "did you
// mean" of a warning or an error.
//
// State: none.
#pragma once

// The candidate nearest to name by edit distance (insertions, deletions, changes and swaps of
// two neighbours), if it is within a distance of 2; the first of several as near; nullptr when
// none is that near. Names longer than 31 characters are near nothing.
const char* NearestName(const char* name, const char* const* candidates, int count);
