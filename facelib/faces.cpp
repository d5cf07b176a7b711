// Faces: the face table and the loader that reads a face list and the face files it names.
#include "facelib/faces.h"

#include "facelib/error_sites.h"
#include "facelib/facelist.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/runtime.h"

FaceImage* FaceTable[kMaxFaces];
int16_t FaceCount = 0;

namespace {

TextFile listFile;
DosFile faceFile;

void LoadFace(const char* name) {
    IoCheck(FileOpen(&faceFile, name), LocationCode(FaceFileOpen));
    FaceImage* face =
        static_cast<FaceImage*>(HeapTake(sizeof(FaceImage), LocationCode(FaceRecordBlock)));
    FaceTable[FaceCount] = face;
    IoCheck(FileRead(&faceFile, &face->width, 1), LocationCode(FaceWidthRead));
    IoCheck(FileRead(&faceFile, &face->height, 1), LocationCode(FaceHeightRead));
    uint32_t count = uint32_t(face->width) * face->height; // at most 65,025
    face->pixels = nullptr;
    // FIDELITY 11: a face of width or height 0 has no pixels: no block is taken and nothing is
    // read, and the compiler turns it into a routine that draws nothing over an empty rectangle.
    if (count > 0) {
        face->pixels = static_cast<uint8_t*>(HeapTake(count, LocationCode(FacePixelBlock)));
        IoCheck(FileRead(&faceFile, face->pixels, count), LocationCode(FacePixelsRead));
    }
    IoCheck(FileClose(&faceFile), LocationCode(FaceFileClose));
    ++FaceCount;
}

} // namespace

void LoadFaceList(const char* listName) {
    IoCheck(TextOpen(&listFile, listName), LocationCode(FaceListOpen));
    FaceCount = 0;
    for (;;) {
        bool atEnd = false;
        IoCheck(FaceListAtEnd(&listFile, &atEnd), LocationCode(FaceListEndTest));
        if (atEnd) break;
        // FIDELITY 9: never past the table's 201 entries (DOS wrote past it): further names
        // are not read and not loaded.
        if (FaceCount == kMaxFaces) break;
        FaceListName name;
        IoCheck(ReadFaceListName(&listFile, &name), LocationCode(FaceListNameRead));
        // FIDELITY 8: an empty line names no face and is passed over (the DOS file layer would
        // have read the face from standard input; a stray blank line, such as a second line end
        // after the last name, is what a user means by it).
        if (name.length == 0) continue;
        LoadFace(name.text);
    }
    IoCheck(TextClose(&listFile), LocationCode(FaceListClose));
}
