// Report: facetool's messages on standard error.
#include "facetool/report.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {

void Report(const char* kind, const char* file, const char* format, va_list arguments) {
    std::fprintf(stderr, "facetool: %s", kind);
    if (file) std::fprintf(stderr, "%s: ", file);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
}

} // namespace

void ReportError(const char* file, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Report("", file, format, arguments);
    va_end(arguments);
}

void ReportWarning(const char* file, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Report("warning: ", file, format, arguments);
    va_end(arguments);
}

const char* DosErrorText(unsigned code) {
    switch (code) {
    case 2:
        return "file not found";
    case 3:
        return "path not found";
    case 4:
        return "too many open files";
    case 5:
        return "access denied";
    case 100:
        return "disk read error: the file ends too early";
    case 101:
        return "disk write error";
    case 103:
        return "file not open";
    case 150:
        return "disk is write-protected";
    case 152:
        return "drive not ready";
    case 203:
        return "heap overflow";
    default:
        return code >= 150 ? "critical disk error" : "file error";
    }
}

void VisibleText(const char* text, int length, char* out, int size) {
    int used = 0;
    out[0] = 0;
    for (int i = 0; i < length && used < size - 1; ++i) {
        uint8_t byte = uint8_t(text[i]);
        int room = size - used;
        int wrote = 0;
        if (byte == ' ')
            wrote = std::snprintf(out + used, room, "\u00b7");
        else if (byte == 10)
            wrote = std::snprintf(out + used, room, "<LF>");
        else if (byte == 13)
            wrote = std::snprintf(out + used, room, "<CR>");
        else if (byte == 9)
            wrote = std::snprintf(out + used, room, "<TAB>");
        else if (byte == 0)
            wrote = std::snprintf(out + used, room, "<NUL>");
        else if (byte < 32 || byte > 126)
            wrote = std::snprintf(out + used, room, "<0x%02X>", byte);
        else
            wrote = std::snprintf(out + used, room, "%c", byte);
        if (wrote >= room) {
            out[used] = 0;
            break;
        }
        used += wrote;
    }
}
