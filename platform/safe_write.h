// Safe write: the one way every file the programs and facetool write reaches the disk (the
// editor's Save and rescued slots, facetool's outputs, screenshots, screen dumps, recordings).
//
// A regular file is never written where it stands: the bytes go to a temporary file in the
// target's folder, unnamed (O_TMPFILE) where the file system has it, else under an unpredictable
// name made with exclusive create; the finished, flushed file then takes the target's name in one
// step. So a failure or a kill never leaves half a file under the target's name, and concurrent
// writers each give a whole file. The name is resolved by the kernel relative to a descriptor of
// its folder: a symbolic link is followed (a link stays a link, a dangling one gets the file it
// names) only where the kernel's protected-links rule would follow it, at most 40 deep, and the
// rename lands in the folder that was checked. A device or FIFO is written in place. A replaced
// file keeps its permission bits and, where the process may, its owner and group; a set-user-id
// or set-group-id bit is dropped when the owner or group cannot be kept. A hard-linked file is
// replaced like any other, so its other names keep the old bytes. A writable file in a folder that
// takes no new files is written in place, but only once the space for all its new bytes is
// reserved, so a full disk leaves its old bytes as they were.
//
// State: the named temporaries not yet put in place (a fixed table), so that a program end, or a
// signal in a tool, removes them. Operations return 0 or the errno value of the failure (EEXIST
// when CreateNew finds the name taken, EINTR when a signal broke a blocking open or write: the
// caller decides whether to end or to call again).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

enum class SafeWriteHow : uint8_t {
    Replace,         // create the file, or replace whatever regular file the name leads to
    ReplaceWritable, // the same, but an existing file must be one the user may write and whose
                     // write permission bits are not all clear (the DOS read-only attribute)
    CreateNew,       // create the file; a name that exists (a dangling link too) is never
                     // touched: Finish gives EEXIST
};

enum class SafeWriteWay : uint8_t { Closed, Device, Unnamed, Named, InPlace };

struct SafeWrite {
    SafeWriteWay way;
    SafeWriteHow how;
    int handle; // where the bytes go; -1 when closed
    int folder; // the target's folder (an O_PATH descriptor); -1 for a device
    int error;  // the first failed write's errno, 0 while every byte went through
    bool haveOld;
    uid_t oldOwner;
    gid_t oldGroup;
    mode_t oldMode;
    dev_t oldDevice;
    ino_t oldInode;
    int entry;      // the temporaries table entry of a Named file, -1 for none
    char leaf[256]; // the target's name inside folder
    char temporary[256];
    uint8_t* buffer; // InPlace: the new bytes, written only at Finish
    size_t length;
    size_t capacity;
};

// Resolves path and opens the file the bytes go to. Called by FileCreate, FileCreateNew,
// OutputBegin, WriteScreenshotPng, WriteScreenDump, RecordStart and WriteNewPath (the rescue's
// files outside the current folder).
[[nodiscard]] int SafeWriteBegin(SafeWrite* write, const char* path, SafeWriteHow how);

// Writes count bytes; *done tells how many went through before an EINTR. A failure is also kept
// in write->error, so that Finish refuses to put the file in place. Called by FileWrite, which
// acts on EINTR itself, and by SafeWriteAll.
[[nodiscard]] int SafeWriteData(SafeWrite* write, const void* bytes, size_t count, size_t* done);

// The same, calling again after EINTR, for the writers that take no signals. Called by
// OutputWrite, WriteScreenshotPng, WriteScreenDump, PutBytes (the recording's GIF output) and
// WriteNewPath.
[[nodiscard]] int SafeWriteAll(SafeWrite* write, const void* bytes, size_t count);

// Flushes the file and puts it in place; on a failure nothing is left and the target is as it
// was. Called by FileClose, OutputFinish, WriteScreenshotPng, WriteScreenDump, RecordStop and
// WriteNewPath when every byte was handed over.
[[nodiscard]] int SafeWriteFinish(SafeWrite* write);

// Drops the file: a temporary is removed, the target is left as it was. Called on a failed write
// by FilesAbandonCreated, OutputFinish, OutputAbandon, WriteScreenshotPng, WriteScreenDump,
// RecordStart and RecordStop, and by SafeWriteBegin and SafeWriteFinish on their own failures.
void SafeWriteAbandon(SafeWrite* write);

// Removes every named temporary not yet put in place. Called by FilesAbandonCreated at a
// program's end.
void SafeWriteAbandonAll();

// For a tool without the platform's signal handling: SIGINT, SIGTERM and SIGHUP remove the named
// temporaries, then end the process as the signal does. Called by facetool's main.
void SafeWriteRemoveTemporariesOnSignals();
