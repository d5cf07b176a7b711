// Output file: how facetool writes every file it makes. The bytes go to a temporary file next to
// the target, which takes the target's name only when everything was written, so a failed run
// never leaves half a file; a target that exists is replaced only when the user gave --force.
//
// State: the open output, in the caller's OutputFile. Operations: called by every command that
// writes a file, Begin first, then Write (or the PNG writer through file), then Finish; Abandon
// when the command fails half-way.
#pragma once

#include <cstddef>
#include <cstdio>

struct OutputFile {
    FILE* file;
    bool failed;              // a write did not go through
    char name[4096];          // as the user gave it, for messages
    char path[4096];          // made absolute, so that the current folder may change meanwhile
    char temporaryName[4128]; // absolute too
};

// Refuses (with a message) a target that exists unless force, then opens the temporary file.
bool OutputBegin(OutputFile* out, const char* name, bool force);

bool OutputWrite(OutputFile* out, const void* bytes, size_t count);

// Prints formatted text (the text palette formats).
bool OutputPrint(OutputFile* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Closes the temporary file and puts it in place of the target; false (with a message) when
// anything failed, the temporary file then removed.
bool OutputFinish(OutputFile* out);

// Closes and removes the temporary file; the target is left as it was.
void OutputAbandon(OutputFile* out);
