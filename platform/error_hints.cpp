// Error hints: a line on standard error after the run-time error report.
// FIDELITY 37: the DOS run time wrote only its report; the hint is added on standard error, so
// standard output keeps the exact report.
#include "platform/error_hints.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/model.h"

namespace {

// Turns an error number and a code location into one line of words. ErrorHintText looks the
// location up, offers the error to the registered hints, and builds the usual line from Cause and
// the location's own words only when each hint declines. WriteErrorHint prints the result after
// the program's name. Hints and HintCount link registration to lookup, so a hint has to be
// registered before the error it explains.
constexpr int kHints = 8;
ErrorHint Hints[kHints];
int HintCount;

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
        // Codes with their own case, such as 162, never get here; 152 gives "critical error" and 6
        // gives "error".
        return code >= DosCriticalError ? "critical error" : "error";
    }
}

} // namespace

void RegisterErrorHint(ErrorHint hint) {
    for (int i = 0; i < HintCount; ++i)
        if (Hints[i] == hint) return;
    // With eight hints held, a further one is dropped and the caller is not told.
    if (HintCount < kHints) Hints[HintCount++] = hint;
}

void VisibleName(const char* name, char* out, int size) {
    int used = 0;
    out[0] = 0;
    // The longest escape, such as <0x1A>, takes 6 characters and a 0. Stopping 8 short keeps
    // snprintf from cutting one, which matters because used grows by the full length it reports.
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

void ErrorHintText(uint16_t code, uint32_t where, char* out, int size) {
    out[0] = 0;
    const CodeLocation* location = FindCodeLocation(where);
    if (!location) return;
    for (int i = 0; i < HintCount; ++i)
        if (Hints[i](code, *location, out, size)) return;
    out[0] = 0;
    if (location->concernsFile) {
        // This is the name from the latest file operation, so another one between the failure and
        // this call would put the wrong file in the hint.
        const char* name = FilesLastName();
        char visible[400];
        VisibleName(name[0] ? name : "(no name)", visible, sizeof visible);
        std::snprintf(out, size_t(size), "%s: %s (error %03u, %s)", visible, Cause(code),
                      unsigned(code), location->doing);
    } else {
        std::snprintf(out, size_t(size), "%s (error %03u, %s)", Cause(code), unsigned(code),
                      location->doing);
    }
}

void WriteErrorHint(uint16_t code, uint32_t where) {
    char text[600];
    ErrorHintText(code, where, text, sizeof text);
    if (text[0]) std::fprintf(stderr, "%s: %s\n", Options.programName, text);
}
