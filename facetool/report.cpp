// Report: facetool's messages on standard error.
#include "facetool/report.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Each message is put together in a fixed buffer on the stack, piece by piece, and text that does
// not fit is cut. ReportError writes its line straight out, while ReportWarning and ReportNote
// pass theirs through Hold into one shared buffer. ReportFlush writes that buffer and empties it,
// so lines still held when the process ends without a flush are lost.
constexpr int kHeldBytes = 1 << 16;

char held[kHeldBytes]; // warnings and notes not yet printed, each ended by a line feed
int heldLength;

// Adds the formatted text to line (of size bytes, length used), cut where it does not fit.
void Append(char* line, int size, int* length, const char* format, va_list arguments) {
    int room = size - *length;
    int wrote = std::vsnprintf(line + *length, size_t(room), format, arguments);
    // vsnprintf returns the length the whole text needed, even when cut, so the used length grows
    // by at most room - 1 and room never falls below 1. With size 4096 and 4090 used, ten
    // characters store five, and the length stops at 4095.
    if (wrote > 0) *length += wrote < room ? wrote : room - 1;
}

__attribute__((format(printf, 4, 5))) void AppendText(char* line, int size, int* length,
                                                      const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Append(line, size, length, format, arguments);
    va_end(arguments);
}

// The file's name as the user can read it on one line: a control character (a line feed, say)
// or a backslash as a C escape (\n, \\, \x1b), every other byte as it is.
void AppendName(char* line, int size, int* length, const char* name) {
    for (const char* at = name; *at; ++at) {
        // Unsigned, so that a byte such as 0xE9 is not negative where char is signed; it would
        // then pass the test for byte < 32 and be escaped.
        uint8_t byte = uint8_t(*at);
        if (byte == '\n')
            AppendText(line, size, length, "\\n");
        else if (byte == '\t')
            AppendText(line, size, length, "\\t");
        else if (byte == '\r')
            AppendText(line, size, length, "\\r");
        else if (byte == '\\')
            AppendText(line, size, length, "\\\\");
        else if (byte < 32 || byte == 127)
            AppendText(line, size, length, "\\x%02x", unsigned(byte));
        else
            AppendText(line, size, length, "%c", char(byte));
    }
    AppendText(line, size, length, ": ");
}

void Hold(const char* kind, const char* file, const char* format, va_list arguments) {
    char line[4096];
    int length = 0;
    AppendText(line, sizeof(line), &length, "facetool: %s", kind);
    if (file) AppendName(line, sizeof(line), &length, file);
    Append(line, sizeof(line), &length, format, arguments);
    // The 1 is for the line feed. A line has at most 4095 bytes, so it always fits after a flush;
    // the lines flushed here come out ahead of any later error.
    if (heldLength + length + 1 > kHeldBytes) ReportFlush();
    std::memcpy(held + heldLength, line, size_t(length));
    heldLength += length;
    held[heldLength++] = '\n';
}

} // namespace

void ReportError(const char* file, const char* format, ...) {
    char line[8192];
    int length = 0;
    AppendText(line, sizeof(line), &length, "facetool: ");
    if (file) AppendName(line, sizeof(line), &length, file);
    va_list arguments;
    va_start(arguments, format);
    Append(line, sizeof(line), &length, format, arguments);
    va_end(arguments);
    // Held lines are left alone here, so they still follow the error.
    std::fwrite(line, 1, size_t(length), stderr);
    std::fputc('\n', stderr);
}

void ReportWarning(const char* file, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Hold("warning: ", file, format, arguments);
    va_end(arguments);
}

void ReportNote(const char* file, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Hold("note: ", file, format, arguments);
    va_end(arguments);
}

void ReportFlush() {
    std::fwrite(held, 1, size_t(heldLength), stderr);
    heldLength = 0;
}

const char* Plural(long count) {
    return count == 1 ? "" : "s";
}

// Zero also falls to the default and gives "file error", so callers test for success first.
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

// The length is passed in because text may hold zero bytes. The size must be at least 1; six bytes
// for each input byte plus one is enough for the longest form, <0xE9>.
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
        // A piece that was cut is removed whole: with size 8 and two bytes 0xE9, the first takes
        // 6, the second needs 6 of the 2 left, and out ends after the first.
        if (wrote >= room) {
            out[used] = 0;
            break;
        }
        used += wrote;
    }
}
