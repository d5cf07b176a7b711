// Face list command: facetool list NAME... -o LIST writes a face list that names the given face
// files in order, each line ended by CR LF, the only line end the show takes (a text editor on
// Linux ends lines with a line feed alone, which the show reads as part of one long name).
//
// State: none. Operations: RunList, called by main for "list".
#pragma once

#include "facetool/options.h"

// Returns facetool's exit code.
int RunList(const ToolOptions* options);
