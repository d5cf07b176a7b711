// Output file: how facetool writes every file it makes, through the platform's safe write
// (platform/safe_write.h). A regular file is written to an unnamed or unpredictably named
// temporary in its folder and takes the target's name only when everything was written, so a
// failed or concurrent run never leaves half a file; a symbolic link is followed to the file it
// names (where the kernel's protected-links rule allows), which is replaced; a device or FIFO
// (/dev/stdout, a pipe) is written in place. A target that exists is replaced only when the user
// gave --force, and without it nothing that holds the name is touched, even if it appears while
// the file is written.
//
// State: the open output, in the caller's OutputFile. Operations: called by every command that
// writes a file, Begin first, then Write (or the PNG writer through OutputWrite), then Finish;
// Abandon when the command fails half-way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/safe_write.h"

struct OutputFile {
    SafeWrite write;
    bool open;
    bool failed;     // a write did not go through
    int error;       // its errno
    char name[4096]; // as the user gave it, for messages
    size_t pending;  // bytes in buffer not yet handed to the safe write
    uint8_t buffer[65536];
};

// Refuses (with a message) a target that exists unless force, then opens the temporary file.
bool OutputBegin(OutputFile* out, const char* name, bool force);

bool OutputWrite(OutputFile* out, const void* bytes, size_t count);

// Prints formatted text (the text palette formats).
bool OutputPrint(OutputFile* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Flushes the file and puts it in place of the target; false (with a message) when anything
// failed, nothing then left behind.
bool OutputFinish(OutputFile* out);

// Drops the temporary file; the target is left as it was.
void OutputAbandon(OutputFile* out);
