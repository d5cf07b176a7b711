// Code locations: every place that can end a program with a run-time error report, named in one
// table. The report writes a location as four hex digits of the module, a colon and four of the
// site within it ("Runtime error 002 at 0011:0001."); the numbers below are those the programs
// have always reported, so that a report read years ago still points at the same place.
//
// Called by every module that calls RunError, IoCheck or HeapTake; the README's table of
// locations is checked against this file by a test (tests/platform/code_locations_test.cpp).
#pragma once

#include <cstdint>

struct CodeLocation {
    uint16_t module;
    uint16_t site;
    const char* what; // as the README's table names it
};

constexpr uint32_t LocationCode(CodeLocation location) {
    return (uint32_t(location.module) << 16) | location.site;
}

// Modules.
constexpr uint16_t DisplayModule = 0x0010;
constexpr uint16_t FaceLoaderModule = 0x0011;
constexpr uint16_t CompilerModule = 0x0013;
constexpr uint16_t ShowModule = 0x0020;
// 0x0030 and 0x0031 were the editor's file commands and number input, whose failures no longer
// end the program.
constexpr uint16_t EditorScreenModule = 0x0032;

// The display (facelib/display.cpp): the two picture buffers.
constexpr CodeLocation WorkBufferBlock{DisplayModule, 0x0001, "WorkBuffer"};
constexpr CodeLocation BackBufferBlock{DisplayModule, 0x0002, "BackBuffer"};

// The face loader (facelib/faces.cpp).
constexpr CodeLocation FaceFileOpen{FaceLoaderModule, 0x0001, "open a face file"};
constexpr CodeLocation FaceRecordBlock{FaceLoaderModule, 0x0002, "a face's record"};
constexpr CodeLocation FaceWidthRead{FaceLoaderModule, 0x0003, "read a face's width"};
constexpr CodeLocation FaceHeightRead{FaceLoaderModule, 0x0004, "read a face's height"};
constexpr CodeLocation FacePixelBlock{FaceLoaderModule, 0x0005, "a face's pixel block"};
constexpr CodeLocation FacePixelsRead{FaceLoaderModule, 0x0006, "read a face's pixels"};
constexpr CodeLocation FaceFileClose{FaceLoaderModule, 0x0007, "close a face file"};
constexpr CodeLocation FaceListOpen{FaceLoaderModule, 0x0008, "open the face list"};
constexpr CodeLocation FaceListEndTest{FaceLoaderModule, 0x0009, "the face list's end test"};
constexpr CodeLocation FaceListNameRead{FaceLoaderModule, 0x000A, "read a name of the list"};
constexpr CodeLocation FaceListClose{FaceLoaderModule, 0x000B, "close the face list"};

// The compiler (facelib/renderer.cpp).
constexpr CodeLocation RoutineBlock{CompilerModule, 0x0001, "a routine's block"};

// The show (show/show.cpp): the palette x.col.
constexpr CodeLocation ShowPaletteOpen{ShowModule, 0x0001, "open x.col"};
constexpr CodeLocation ShowPaletteRead{ShowModule, 0x0002, "read x.col"};
constexpr CodeLocation ShowPaletteClose{ShowModule, 0x0003, "close x.col"};

// The editor's screen (editor/screen.cpp).
constexpr CodeLocation SlotPlaneBlock{EditorScreenModule, 0x0001, "a slot's plane"};

// Every location, for the test that no two share a code and that the README lists each.
constexpr CodeLocation AllCodeLocations[] = {
    WorkBufferBlock, BackBufferBlock,  FaceFileOpen,   FaceRecordBlock, FaceWidthRead,
    FaceHeightRead,  FacePixelBlock,   FacePixelsRead, FaceFileClose,   FaceListOpen,
    FaceListEndTest, FaceListNameRead, FaceListClose,  RoutineBlock,    ShowPaletteOpen,
    ShowPaletteRead, ShowPaletteClose, SlotPlaneBlock,
};
