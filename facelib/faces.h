// Faces: the loaded faces of the face graphics unit and the loader that reads a face list and
// every face file it names.
//
// Face file: a width byte W, a height byte H, then W * H pixel bytes, H rows top row first, each
// row leftmost pixel first; colour 0 is transparent. Bytes after the last pixel are not read.
//
// State: FaceTable and FaceCount, filled by LoadFaceList and kept until the program ends.
#pragma once

#include <cstdint>

constexpr int kMaxFaces = 201; // FaceTable, CompiledTable and ActorTable: indices 0..200

struct FaceImage {
    uint8_t width;   // W, byte 0 of the face file
    uint8_t height;  // H, byte 1 of the face file
    uint8_t* pixels; // the W * H pixel bytes, in face file order
};

extern FaceImage* FaceTable[kMaxFaces];
extern int16_t FaceCount;

// Opens the named face list, and for each name it holds (face list rules, facelist.h) opens
// that face file with read and write access, takes a FaceImage and a W * H pixel block from the
// heap, reads the sizes and the pixels, and closes the file. Every failure ends the program with
// the run-time error report. Empty names are passed over; after 201 faces the rest of the list
// is not read; a face of width or height 0 gets no pixel block (pixels is nullptr).
// Called once: the blocks of the faces stay taken until the program ends.
void LoadFaceList(const char* listName);
