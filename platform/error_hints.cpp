// Error hints: a line on standard error after the run-time error report.
// FIDELITY 37: the DOS run time wrote only its report; the hint is added on standard error, so
// standard output keeps the exact report.
#include "platform/error_hints.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/code_locations.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/model.h"

namespace {

// What each location was doing, and whether its failure concerns the file of the last file
// operation (heap blocks and typed numbers concern none).
struct Operation {
    CodeLocation location;
    const char* doing;
    bool file;
};
constexpr Operation kOperations[] = {
    {WorkBufferBlock, "taking a picture buffer from the heap", false},
    {BackBufferBlock, "taking a picture buffer from the heap", false},
    {FaceFileOpen, "opening a face file", true},
    {FaceRecordBlock, "taking a face's record from the heap", false},
    {FaceWidthRead, "reading a face's width", true},
    {FaceHeightRead, "reading a face's height", true},
    {FacePixelBlock, "taking a face's pixels from the heap", false},
    {FacePixelsRead, "reading a face's pixels", true},
    {FaceFileClose, "closing a face file", true},
    {FaceListOpen, "reading the face list", true},
    {FaceListEndTest, "reading the face list", true},
    {FaceListNameRead, "reading the face list", true},
    {FaceListClose, "closing the face list", true},
    {RoutineBlock, "compiling a face", false},
    {ShowPaletteOpen, "reading the palette", true},
    {ShowPaletteRead, "reading the palette", true},
    {ShowPaletteClose, "reading the palette", true},
    {SlotPlaneBlock, "taking a slot's plane from the heap", false},
};

const char* Cause(uint16_t code) {
    switch (code) {
    case DosFileNotFound:
        return "file not found";
    case DosPathNotFound:
        return "path not found: a folder in the name is missing";
    case DosTooManyOpenFiles:
        return "too many open files";
    case DosFileExists:
        return "file exists";
    case DosAccessDenied:
        return "access denied: the file is read-only or a folder";
    case DosDiskReadError:
        return "disk read error: the file is too short";
    case DosDiskWriteError:
        return "disk write error: the disk is full";
    case DosFileNotOpen:
        return "file not open";
    case DosInvalidNumber:
        return "invalid numeric format";
    case DosGeneralFailure:
        return "general failure of the system";
    case DosHeapOverflow:
        return "heap overflow: out of memory";
    default:
        return code >= DosCriticalError ? "critical error" : "error";
    }
}

// The name with every byte a person could not see written out: <LF>, <CR>, <0x1A>, ...
void Visible(const char* name, char* out, int size) {
    int used = 0;
    out[0] = 0;
    for (const char* c = name; *c && used < size - 8; ++c) {
        uint8_t byte = uint8_t(*c);
        if (byte == '\n')
            used += std::snprintf(out + used, size_t(size - used), "<LF>");
        else if (byte == '\r')
            used += std::snprintf(out + used, size_t(size - used), "<CR>");
        else if (byte < 32 || byte > 126)
            used += std::snprintf(out + used, size_t(size - used), "<0x%02X>", byte);
        else
            out[used++] = char(byte), out[used] = 0;
    }
}

} // namespace

void ErrorHintText(uint16_t code, uint32_t where, char* out, int size) {
    out[0] = 0;
    const Operation* operation = nullptr;
    for (const Operation& entry : kOperations)
        if (LocationCode(entry.location) == where) operation = &entry;
    if (!operation) return;
    const char* name = FilesLastName();
    bool notFound = code == DosFileNotFound || code == DosPathNotFound;
    // A face list with Unix line ends: the show ends a line only at CR, so the line feed and
    // whatever follows it become part of the name.
    const char* lineFeed = std::strchr(name, '\n');
    if (where == LocationCode(FaceFileOpen) && notFound && lineFeed) {
        char before[80];
        char visible[400];
        std::snprintf(before, sizeof before, "%.*s", int(lineFeed - name), name);
        Visible(before, visible, sizeof visible);
        std::snprintf(out, size_t(size),
                      "%s names \"%s\" but the list has Unix line ends; each name must end "
                      "with CR LF (error %03u, opening a face file)",
                      FilesLastTextName(), visible, unsigned(code));
        return;
    }
    // The show started outside a folder of faces.
    if (where == LocationCode(FaceListOpen) && code == DosFileNotFound &&
        access("x.col", F_OK) != 0) {
        std::snprintf(out, size_t(size),
                      "neither x.col nor %s is in this folder (error %03u, reading the face "
                      "list); run the show in a folder of faces, such as: cd examples",
                      name, unsigned(code));
        return;
    }
    if (operation->file) {
        char visible[400];
        Visible(name[0] ? name : "(no name)", visible, sizeof visible);
        std::snprintf(out, size_t(size), "%s: %s (error %03u, %s)", visible, Cause(code),
                      unsigned(code), operation->doing);
    } else {
        std::snprintf(out, size_t(size), "%s (error %03u, %s)", Cause(code), unsigned(code),
                      operation->doing);
    }
}

void WriteErrorHint(uint16_t code, uint32_t where) {
    char text[600];
    ErrorHintText(code, where, text, sizeof text);
    if (text[0]) std::fprintf(stderr, "%s: %s\n", Options.programName, text);
}
