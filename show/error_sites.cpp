// The show's error sites: the registration, and the hint for a folder without the show's files.
#include "show/error_sites.h"

#include <cstdio>

#include "facelib/error_sites.h"
#include "platform/error_hints.h"
#include "platform/files.h"
#include "platform/installation.h"

namespace {

// What helps a show started outside a folder of faces, into folder (size bytes). It depends on
// how the show was started: by faces-start (the command that failed is faces-start itself, so
// the advice says what to change rather than naming it again), installed (faces-start makes
// and uses a copy of the examples), or from the source tree (the tree's examples).
void FolderAdvice(char* folder, size_t size) {
    switch (FacesStartFolder()) {
    case LauncherFolder::Own:
        std::snprintf(folder, size,
                      "faces-start could not copy the examples into this folder, your copy of "
                      "them: make it writable and start again, or name a folder of faces: "
                      "faces-start tumblemob FOLDER");
        return;
    case LauncherFolder::Given:
        std::snprintf(folder, size,
                      "name a folder of faces (a palette x.col, a face list faces.dat and the "
                      "faces it names) to faces-start, or none for your copy of the examples");
        return;
    case LauncherFolder::None:
        break;
    }
    char sourceTree[4096];
    switch (ProgramInstallation(sourceTree, sizeof sourceTree)) {
    case Installation::Installed:
        std::snprintf(folder, size,
                      "run the show in a folder of faces, such as your copy of the examples: "
                      "faces-start tumblemob");
        return;
    case Installation::SourceTree:
        // From the tree's own folder the short way, from anywhere else the whole path.
        if (FileNameExists("examples/x.col"))
            std::snprintf(folder, size, "run the show in a folder of faces, such as: cd examples");
        else
            std::snprintf(folder, size,
                          "run the show in a folder of faces, such as: cd %s/examples", sourceTree);
        return;
    case Installation::Unknown:
        break;
    }
    std::snprintf(folder, size,
                  "run the show in a folder of faces (a palette x.col, a face list faces.dat and "
                  "the faces it names)");
}

// The show started outside a folder of faces: neither its palette nor its face list is there.
bool NoFolderOfFacesHint(uint16_t code, const CodeLocation& where, char* out, int size) {
    if (LocationCode(where) != LocationCode(FaceListOpen) || code != DosFileNotFound ||
        FileNameExists("x.col"))
        return false;
    char folder[4200];
    FolderAdvice(folder, sizeof folder);
    std::snprintf(out, size_t(size),
                  "neither x.col nor %s is in this folder (error %03u, "
                  "reading the face list); %s",
                  FilesLastName(), unsigned(code), folder);
    return true;
}

} // namespace

void RegisterShowErrors() {
    RegisterCodeLocations(kShowCodeLocations,
                          int(sizeof kShowCodeLocations / sizeof kShowCodeLocations[0]));
    RegisterErrorHint(NoFolderOfFacesHint);
}
