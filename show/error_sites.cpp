// The show's error sites: the registration, and the hint for a folder without the show's files.
#include "show/error_sites.h"

#include <cstdio>

#include "facelib/error_sites.h"
#include "platform/error_hints.h"
#include "platform/files.h"
#include "platform/installation.h"

namespace {

// The show started outside a folder of faces: neither its palette nor its face list is there.
// What helps depends on how it was started: installed, faces-start makes and uses a copy of the
// examples; from the source tree, the tree's examples.
bool NoFolderOfFacesHint(uint16_t code, const CodeLocation& where, char* out, int size) {
    if (LocationCode(where) != LocationCode(FaceListOpen) || code != DosFileNotFound ||
        FileNameExists("x.col"))
        return false;
    char sourceTree[4096];
    char folder[4200] = "run the show in a folder of faces (a palette x.col, a face list "
                        "faces.dat and the faces it names)";
    switch (ProgramInstallation(sourceTree, sizeof sourceTree)) {
    case Installation::Installed:
        std::snprintf(folder, sizeof folder,
                      "run the show in a folder of faces, such as your copy of the examples: "
                      "faces-start tumblemob");
        break;
    case Installation::SourceTree:
        // From the tree's own folder the short way, from anywhere else the whole path.
        if (FileNameExists("examples/x.col"))
            std::snprintf(folder, sizeof folder,
                          "run the show in a folder of faces, such as: cd examples");
        else
            std::snprintf(folder, sizeof folder,
                          "run the show in a folder of faces, such as: cd %s/examples", sourceTree);
        break;
    case Installation::Unknown:
        break;
    }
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
