// List check: facetool check LIST reads a face list by the show's own rules and reader
// (facelib/facelist.h) and says, for each line, the name as the show takes it (blanks, line
// feeds and the cut at 12 characters made visible), whether the face file opens as the show opens
// it, its size, and what the show will do with it: faces that leave trails or pass the screen's
// edge, empty lines, names past the 201 faces the show reads, bytes after a Ctrl-Z. It also looks
// at the list's own bytes for what the show's reader cannot tell: Unix line ends (line feeds
// without a CR) and a PNG given as the list; and at each face file for a PNG named in its place.
//
// Exit code: 0 when the show would load the list, otherwise the run-time error number the show
// would end with (2, 3, 4 or 5 when the list or a face file does not open, 100 when a face file
// is short).
//
// State: the face being looked at. Operations: RunCheck, called by main.
#pragma once

#include "facetool/options.h"

// The show moves a face by up to this many pixels a frame and repaints only its rectangle.
constexpr int kTrailMargin = 2;

// Returns the exit code above.
int RunCheck(const ToolOptions* options);
