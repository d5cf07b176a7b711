// Output file: how facetool writes every file it makes, through the platform's safe write
// (platform/safe_write.h). A regular file is written to an unnamed or unpredictably named
// temporary in its folder and takes the target's name only when everything was written, so a
// failed, killed or concurrent run never leaves half a file; a file that must be written in place
// (a folder that takes no new files, a bind-mounted file) is written whole, under a lock and with
// signals held off, or keeps its old bytes. A symbolic link is followed to the file it names
// (where the kernel's protected-links rule allows), which is replaced; a device, FIFO or standard
// output (/dev/stdout, a pipe) is written in place, with or without --force, since nothing is
// replaced there. A file that exists is replaced only when the user gave --force, and without it
// nothing that holds the name is touched, even if it appears while the file is written. A
// replaced file keeps its permission bits, access control list and extended attributes; a
// warning says when the file system did not take them.
//
// Every failure is said once, in one line on standard error: the first write that fails says it,
// and Finish or Abandon after it say nothing more.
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
    bool failed;     // a write did not go through (and that was said)
    int error;       // its errno
    char name[4096]; // as the user gave it, for messages
    size_t pending;  // bytes in buffer not yet handed to the safe write
    uint8_t buffer[65536];
};

// Refuses (with a message) a target that exists unless force, then opens the temporary file.
bool OutputBegin(OutputFile* out, const char* name, bool force);

bool OutputWrite(OutputFile* out, const void* bytes, size_t count);

// Prints formatted text of any length (the text palette formats, the face list).
bool OutputPrint(OutputFile* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Flushes the file and puts it in place of the target; false when anything failed (said once),
// nothing then left behind.
bool OutputFinish(OutputFile* out);

// Drops the temporary file; the target is left as it was.
void OutputAbandon(OutputFile* out);
