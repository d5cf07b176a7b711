// Face list command: facetool list NAME... -o LIST writes a face list that names the given face
// files in order, each line ended by CR LF, the only line end the show takes (a text editor on
// Linux ends lines with a line feed alone, which the show reads as part of one long name).
//
// Each name must be a face file that the show can load from the list's folder, where it runs:
// a name that is no file there, a folder, a PNG picture (named with facetool import, which
// makes a face of it) or a face file shorter than its sizes say is refused, and so is a name
// holding a control character. A name longer than the 12 characters the show reads is warned
// about.
//
// State: none. Operations: RunList, called by main for "list".
#pragma once

#include "facetool/options.h"

// Returns facetool's exit code.
int RunList(const ToolOptions* options);
