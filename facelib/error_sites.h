// facelib's error sites: the code locations of the display, the face loader and the compiler
// (platform/code_locations.h), and the hint about a face list with Unix line ends.
//
// State: none; the table is a constant.
#pragma once

#include "platform/code_locations.h"

constexpr uint16_t DisplayModule = 0x0010;
constexpr uint16_t FaceLoaderModule = 0x0011;
constexpr uint16_t CompilerModule = 0x0013;

// The display (display.cpp): the two picture buffers.
constexpr CodeLocation WorkBufferBlock{DisplayModule, 0x0001, "WorkBuffer",
                                       "taking a picture buffer from the heap", false};
constexpr CodeLocation BackBufferBlock{DisplayModule, 0x0002, "BackBuffer",
                                       "taking a picture buffer from the heap", false};

// The face loader (faces.cpp).
constexpr CodeLocation FaceFileOpen{FaceLoaderModule, 0x0001, "open a face file",
                                    "opening a face file", true};
constexpr CodeLocation FaceRecordBlock{FaceLoaderModule, 0x0002, "a face's record",
                                       "taking a face's record from the heap", false};
constexpr CodeLocation FaceWidthRead{FaceLoaderModule, 0x0003, "read a face's width",
                                     "reading a face's width", true};
constexpr CodeLocation FaceHeightRead{FaceLoaderModule, 0x0004, "read a face's height",
                                      "reading a face's height", true};
constexpr CodeLocation FacePixelBlock{FaceLoaderModule, 0x0005, "a face's pixel block",
                                      "taking a face's pixels from the heap", false};
constexpr CodeLocation FacePixelsRead{FaceLoaderModule, 0x0006, "read a face's pixels",
                                      "reading a face's pixels", true};
constexpr CodeLocation FaceFileClose{FaceLoaderModule, 0x0007, "close a face file",
                                     "closing a face file", true};
constexpr CodeLocation FaceListOpen{FaceLoaderModule, 0x0008, "open the face list",
                                    "reading the face list", true};
constexpr CodeLocation FaceListEndTest{FaceLoaderModule, 0x0009, "the face list's end test",
                                       "reading the face list", true};
constexpr CodeLocation FaceListNameRead{FaceLoaderModule, 0x000A, "read a name of the list",
                                        "reading the face list", true};
constexpr CodeLocation FaceListClose{FaceLoaderModule, 0x000B, "close the face list",
                                     "closing the face list", true};

// The compiler (renderer.cpp).
constexpr CodeLocation RoutineBlock{CompilerModule, 0x0001, "a routine's block", "compiling a face",
                                    false};

inline constexpr CodeLocation kFacelibCodeLocations[] = {
    WorkBufferBlock, BackBufferBlock,  FaceFileOpen,   FaceRecordBlock, FaceWidthRead,
    FaceHeightRead,  FacePixelBlock,   FacePixelsRead, FaceFileClose,   FaceListOpen,
    FaceListEndTest, FaceListNameRead, FaceListClose,  RoutineBlock,
};

// Registers the locations above and the face list's hint with the platform: by each program's
// main, before the face graphics start.
void RegisterFacelibErrors();
