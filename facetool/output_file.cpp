// Output file: facetool's outputs through the platform's safe write.
#include "facetool/output_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "facetool/report.h"

namespace {

// The first failed write, said once: whatever the command does next (Finish or Abandon) says
// nothing more.
void Failed(OutputFile* out, int error) {
    if (out->failed) return;
    out->failed = true;
    out->error = error;
    ReportError(out->name, "could not be written whole: %s", std::strerror(error));
}

// Empties the buffer whether or not the write went through: after a failure the bytes are dropped,
// so pending is 0 on return and OutputWrite finds the whole buffer free.
bool Flush(OutputFile* out) {
    if (out->pending > 0 && !out->failed) {
        int error = SafeWriteAll(&out->write, out->buffer, out->pending);
        if (error != 0) Failed(out, error);
    }
    out->pending = 0;
    return !out->failed;
}

// The safe write's words for a failure, where it has them.
const char* ErrorText(const OutputFile* out, int error) {
    const char* why = SafeWriteWhyText(out->write.why);
    return why ? why : std::strerror(error);
}

} // namespace

bool OutputBegin(OutputFile* out, const char* name, bool force) {
    out->open = false;
    out->failed = false;
    out->error = 0;
    out->pending = 0;
    // The test is >= because the terminator needs a byte too: a name of 4095 bytes fits, one of
    // 4096 is refused.
    if (std::strlen(name) >= sizeof(out->name)) {
        ReportError(nullptr, "output file name too long");
        return false;
    }
    std::snprintf(out->name, sizeof(out->name), "%s", name);
    struct stat info;
    // A failed stat is no error here: the name may simply not exist yet, and SafeWriteBegin
    // decides.
    if (stat(name, &info) == 0 && S_ISDIR(info.st_mode)) {
        ReportError(name, "is a folder, not a file");
        return false;
    }
    // Without --force nothing is replaced; a device, a FIFO or standard output replaces nothing.
    int error = SafeWriteBegin(&out->write, name,
                               force ? SafeWriteHow::Replace : SafeWriteHow::CreateNewOrDevice);
    if (error == EEXIST) {
        ReportError(name, "already exists (use --force to replace it)");
        return false;
    }
    if (error == EISDIR) {
        ReportError(name, "is a folder, not a file");
        return false;
    }
    if (error != 0) {
        ReportError(name, "cannot be written: %s", ErrorText(out, error));
        return false;
    }
    // Set only once the safe write has begun, so OutputAbandon after a refused Begin does nothing.
    out->open = true;
    return true;
}

bool OutputWrite(OutputFile* out, const void* bytes, size_t count) {
    const uint8_t* next = static_cast<const uint8_t*>(bytes);
    // With 65530 bytes pending, a write of 10 copies 6, flushes on the next turn and copies the
    // last 4. A buffer that has just become full waits for the next byte or for OutputFinish, so
    // true means that nothing has failed so far, not that the bytes are in the file.
    while (count > 0 && !out->failed) {
        if (out->pending == sizeof(out->buffer)) Flush(out);
        size_t room = sizeof(out->buffer) - out->pending;
        size_t part = count < room ? count : room;
        std::memcpy(out->buffer + out->pending, next, part);
        out->pending += part;
        next += part;
        count -= part;
    }
    return !out->failed;
}

bool OutputPrint(OutputFile* out, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // The length returned is that of the whole text without its terminator, even when it was cut:
    // 1023 fits in text, 1024 does not.
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0) {
        Failed(out, EILSEQ);
        return false;
    }
    if (size_t(length) < sizeof text) return OutputWrite(out, text, size_t(length));
    // Longer than the buffer on the stack (a name of thousands of characters): on the heap.
    char* longer = static_cast<char*>(std::malloc(size_t(length) + 1));
    if (!longer) {
        Failed(out, ENOMEM);
        return false;
    }
    // The first vsnprintf used the argument list up, so it has to be started again for the second.
    va_start(arguments, format);
    std::vsnprintf(longer, size_t(length) + 1, format, arguments);
    va_end(arguments);
    bool written = OutputWrite(out, longer, size_t(length));
    std::free(longer);
    return written;
}

bool OutputFinish(OutputFile* out) {
    // The result can be ignored, since failed also remembers any earlier write that went wrong.
    Flush(out);
    // Cleared before the outcome is known: each path below ends the safe write, and a later
    // OutputAbandon must not end it again.
    out->open = false;
    if (out->failed) {
        SafeWriteAbandon(&out->write);
        return false;
    }
    int error = SafeWriteFinish(&out->write);
    if (error == EEXIST) {
        ReportError(out->name, "appeared while it was written; left as it is (use --force to "
                               "replace it)");
        return false;
    }
    if (error != 0) {
        ReportError(out->name, "could not be written whole: %s", ErrorText(out, error));
        return false;
    }
    // Lost attributes only earn a warning; the file is in place and the result is still true.
    if (const char* lost = SafeWriteLossText(out->write.lost))
        ReportWarning(out->name, "written without %s, which the file system did not take", lost);
    return true;
}

void OutputAbandon(OutputFile* out) {
    if (out->open) SafeWriteAbandon(&out->write);
    out->open = false;
}
