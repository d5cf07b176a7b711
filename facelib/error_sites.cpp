// facelib's error sites: the registration, and the hint about a face list with Unix line ends.
#include "facelib/error_sites.h"

#include <cstdio>
#include <cstring>

#include "platform/error_hints.h"
#include "platform/files.h"

namespace {

// A face list with Unix line ends: the reader ends a line only at CR, so the line feed and
// whatever follows it become part of the name, and the face is not found.
bool UnixLineEndsHint(uint16_t code, const CodeLocation& where, char* out, int size) {
    bool notFound = code == DosFileNotFound || code == DosPathNotFound;
    const char* name = FilesLastName();
    const char* lineFeed = std::strchr(name, '\n');
    if (LocationCode(where) != LocationCode(FaceFileOpen) || !notFound || !lineFeed) return false;
    char before[80];
    char visible[400];
    std::snprintf(before, sizeof before, "%.*s", int(lineFeed - name), name);
    VisibleName(before, visible, sizeof visible);
    std::snprintf(out, size_t(size),
                  "%s names \"%s\" but the list has Unix line ends; each name must end "
                  "with CR LF (error %03u, opening a face file)",
                  FilesLastTextName(), visible, unsigned(code));
    return true;
}

} // namespace

void RegisterFacelibErrors() {
    RegisterCodeLocations(kFacelibCodeLocations,
                          int(sizeof kFacelibCodeLocations / sizeof kFacelibCodeLocations[0]));
    RegisterErrorHint(UnixLineEndsHint);
}
