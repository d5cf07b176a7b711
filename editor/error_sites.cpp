// The editor's error sites: the registration.
#include "editor/error_sites.h"

void RegisterEditorErrors() {
    RegisterCodeLocations(kEditorCodeLocations,
                          int(sizeof kEditorCodeLocations / sizeof kEditorCodeLocations[0]));
}
