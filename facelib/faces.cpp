// Faces: the face table and the loader that reads a face list and the face files it names.
#include "facelib/faces.h"

#include "facelib/facelist.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/runtime.h"

constexpr uint16_t kFacesModule = 0x0011;

FaceImage* FaceTable[kMaxFaces];
int16_t FaceCount = 0;

namespace {

TextFile listFile;
DosFile faceFile;

uint32_t Site(uint16_t site) {
    return CodeSite(kFacesModule, site);
}

void LoadFace(const char* name) {
    IoCheck(FileOpen(&faceFile, name), Site(1));
    FaceImage* face = static_cast<FaceImage*>(HeapTake(sizeof(FaceImage), Site(2)));
    FaceTable[FaceCount] = face;
    IoCheck(FileRead(&faceFile, &face->width, 1), Site(3));
    IoCheck(FileRead(&faceFile, &face->height, 1), Site(4));
    uint32_t count = uint32_t(face->width) * face->height; // at most 65,025
    face->pixels = nullptr;
    // A face of width or height 0 has no pixels: no block is taken and nothing is read, and the
    // compiler turns it into a routine that draws nothing over an empty rectangle.
    if (count > 0) {
        face->pixels = static_cast<uint8_t*>(HeapTake(count, Site(5)));
        IoCheck(FileRead(&faceFile, face->pixels, count), Site(6));
    }
    IoCheck(FileClose(&faceFile), Site(7));
    ++FaceCount;
}

} // namespace

void LoadFaceList(const char* listName) {
    IoCheck(TextOpen(&listFile, listName), Site(8));
    FaceCount = 0;
    for (;;) {
        bool atEnd = false;
        IoCheck(FaceListAtEnd(&listFile, &atEnd), Site(9));
        if (atEnd) break;
        // Never past the table's 201 entries: further names are not read and not loaded.
        if (FaceCount == kMaxFaces) break;
        FaceListName name;
        IoCheck(ReadFaceListName(&listFile, &name), Site(10));
        // An empty line names no face and is passed over (the DOS file layer would have read the
        // face from standard input; a stray blank line, such as a second line end after the
        // last name, is what a user means by it).
        if (name.length == 0) continue;
        LoadFace(name.text);
    }
    IoCheck(TextClose(&listFile), Site(11));
}
