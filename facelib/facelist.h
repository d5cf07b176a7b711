// Face list reader: the rules by which a face list (a text file of face file names, one per line)
// is read, shared by the show's loader and by facetool's check, so that both read a list alike.
//
// 1. A name is the text of a line up to, not including, the first CR (13) or Ctrl-Z (26) or the
//    end of the file, at most 12 characters: a longer line gives its first 12 characters.
// 2. After the name the rest of the line is skipped: up to and including the next CR, and one LF
//    if it follows that CR at once. The skip stops, without taking it, at a Ctrl-Z, and at the
//    end of the file.
// 3. A line ends at CR, followed or not by LF; a lone LF is an ordinary character of a name.
// 4. The list ends at the end of the file or at a Ctrl-Z, whichever comes first; the test is made
//    before every line.
// 5. A name is used exactly as read: no trimming, no change of case, no extension added.
// An empty line gives an empty name; the show's loader passes such names over (faces.h).
#pragma once

#include <cstdint>

#include "platform/files.h"

constexpr int kFaceNameLength = 12;

struct FaceListName {
    char text[kFaceNameLength + 1]; // 0-terminated
    uint8_t length;
    bool cut; // the line held more than 12 characters before its end
};

// Rule 4: whether the list is at its end (end of file or a Ctrl-Z next). Returns 0 or the
// file system's error number; *atEnd is set when it returns 0. Called before every line.
uint16_t FaceListAtEnd(TextFile* list, bool* atEnd);

// Rules 1 to 3: reads the next name and skips the rest of its line. Returns 0 or the file
// system's error number. Called only after FaceListAtEnd found no end.
uint16_t ReadFaceListName(TextFile* list, FaceListName* name);
