// Face list command: the names given, one a line, each ended by CR LF.
#include "facetool/face_list_command.h"

#include <cstring>

#include "facelib/facelist.h"
#include "facelib/faces.h"
#include "facetool/output_file.h"
#include "facetool/report.h"

namespace {

// Whether the name holds a byte the show's reader would take as a line end, a list end or that
// no file name should hold (a control character).
bool HoldsControlCharacter(const char* name) {
    for (const char* c = name; *c; ++c)
        if (uint8_t(*c) < 32 || uint8_t(*c) == 127) return true;
    return false;
}

} // namespace

int RunList(const ToolOptions* options) {
    for (int i = 0; i < options->nameCount; ++i) {
        const char* name = options->names[i];
        char visible[4096];
        VisibleText(name, int(std::strlen(name)), visible, sizeof visible);
        if (!*name) {
            ReportError(nullptr, "name %d is empty: the show passes over empty lines", i + 1);
            return kExitFailed;
        }
        if (HoldsControlCharacter(name)) {
            ReportError(visible, "holds a control character, which no face file name may hold");
            return kExitFailed;
        }
        if (std::strlen(name) > size_t(kFaceNameLength))
            ReportWarning(visible, "is longer than 12 characters: the show reads only \"%.12s\"",
                          name);
    }
    if (options->nameCount > kMaxFaces)
        ReportWarning(options->output, "names %d faces: the show reads only the first %d",
                      options->nameCount, kMaxFaces);
    OutputFile out;
    if (!OutputBegin(&out, options->output, options->force)) return kExitFailed;
    for (int i = 0; i < options->nameCount; ++i) {
        if (!OutputPrint(&out, "%s\r\n", options->names[i])) {
            OutputAbandon(&out);
            return kExitFailed;
        }
    }
    return OutputFinish(&out) ? kExitOk : kExitFailed;
}
