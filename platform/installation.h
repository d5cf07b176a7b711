// Installation: where the running program comes from, so that what it tells its user fits: an
// installed program points to its manual page and to faces-start, one built in the source tree
// to the README and the tree's examples.
//
// Installed: the folder share/faces/examples lies beside the program's bin folder (cmake
// --install, the package). From the source tree: the program lies two folders below a folder
// that holds README.md and examples/ (build/show/tumblemob), or two folders below a build folder
// whose source-tree.txt names such a folder (a build made outside the tree). Otherwise neither
// is known (a copy of the program elsewhere, the web page).
//
// Started by faces-start: the launcher says in FACES_START_FOLDER whether the folder it ran the
// program in is the user's own copy of the examples ("own") or one named on its command line
// ("given").
//
// State: none; the answers are looked up from the program's own path and the environment each
// time.
#pragma once

enum class Installation : unsigned char { Installed, SourceTree, Unknown };

// How the program runs; for SourceTree, the source tree's folder in sourceTree (size bytes).
Installation ProgramInstallation(char* sourceTree, int size);

enum class LauncherFolder : unsigned char { None, Own, Given };

// The folder faces-start ran the program in; None when the program was not started by it.
LauncherFolder FacesStartFolder();
