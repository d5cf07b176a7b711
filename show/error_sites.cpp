// The show's error sites: the registration, and the hint for a folder without the show's files.
#include "show/error_sites.h"

#include <cstdio>

#include "facelib/error_sites.h"
#include "platform/error_hints.h"
#include "platform/files.h"

namespace {

// The show started outside a folder of faces: neither its palette nor its face list is there.
bool NoFolderOfFacesHint(uint16_t code, const CodeLocation& where, char* out, int size) {
    if (LocationCode(where) != LocationCode(FaceListOpen) || code != DosFileNotFound ||
        FileNameExists("x.col"))
        return false;
    std::snprintf(out, size_t(size),
                  "neither x.col nor %s is in this folder (error %03u, reading the face "
                  "list); run the show in a folder of faces, such as: cd examples",
                  FilesLastName(), unsigned(code));
    return true;
}

} // namespace

void RegisterShowErrors() {
    RegisterCodeLocations(kShowCodeLocations,
                          int(sizeof kShowCodeLocations / sizeof kShowCodeLocations[0]));
    RegisterErrorHint(NoFolderOfFacesHint);
}
