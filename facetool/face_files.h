// Face files: a width byte W, a height byte H, then W x H pixel bytes, top row first, each row
// leftmost pixel first; colour 0 is transparent and bytes after the last pixel are not read.
//
// State: none beyond the caller's ToolFace. Operations: ReadFaceAsShow is how check and sheet
// read the faces a list names (the platform's open with read and write access, as the show's
// loader opens them, so the error numbers are the show's); ReadFaceFile is export's and icon's
// reading of one face, for reading only; WriteFaceTo is import's output.
#pragma once

#include <cstdint>

#include "facetool/output_file.h"

constexpr int kMaxFacePixels = 255 * 255;

struct ToolFace {
    uint8_t width;
    uint8_t height;
    uint8_t pixels[kMaxFacePixels];
    long fileBytes; // the file's length, -1 when unknown
};

// 0, or the DOS error number the show's loader ends with for this file (2, 3, 4, 5 from the
// open, 100 when the file ends before its sizes or its last pixel).
uint16_t ReadFaceAsShow(const char* name, ToolFace* face);

// Reads a face to draw (export, icon); false (with a message naming the file) when it cannot be
// read or has no pixels.
bool ReadFaceFile(const char* name, ToolFace* face);

// Writes the face to an output already begun; false when a write failed (OutputFinish then
// tells why).
bool WriteFaceTo(OutputFile* out, const ToolFace* face);

// Whether the file begins with a PNG's signature: a picture where a face file belongs (the
// show would read its first bytes as a width of 137 and a height of 80).
bool IsPngFile(const char* name);

// The show looks up the faces of its list in the folder that holds the list (its current
// folder), so check and sheet make the list's folder the current one before they read it.
// Returns the list's name within that folder; null when the folder cannot be entered (for the
// show: the list's path is not found, error 3). Called once, before the list is opened.
const char* EnterListFolder(const char* listName);

// Whether any opaque pixel lies within margin pixels of the face's edge.
bool FaceTouchesEdge(const ToolFace* face, int margin);
