// Safe write: the one way every file a program or tool writes reaches the disk (saves, rescued
// files, a tool's outputs, screenshots, screen dumps, recordings).
//
// A regular file is never written where it stands: the bytes go to a temporary file in the
// target's folder, unnamed (O_TMPFILE) where the file system has it, else under an unpredictable
// name made with exclusive create; the finished, flushed file then takes the target's name in one
// step. So a failure or a kill never leaves half a file under the target's name, and concurrent
// writers each give a whole file. The name is resolved by the kernel relative to a descriptor of
// its folder: a symbolic link is followed (a link stays a link, a dangling one gets the file it
// names) only where the kernel's protected-links rule would follow it, at most 40 deep, and the
// rename lands in the folder that was checked. A device or FIFO is written in place, and so is
// standard output when a link such as /dev/stdout leads to it, through the descriptor the
// process was given. A replaced file keeps its permission bits, its access control list and
// extended attributes (the user's; the security ones where the process may set them) and, where
// the process may, its owner and group; a set-user-id or set-group-id bit is dropped when the
// owner or group cannot be kept, and where the access control list cannot be kept the group's
// bits keep only what the owning group had (never the list's mask). A hard-linked file is
// replaced like any other, so its other names keep the old bytes.
//
// In place: a writable file in a folder that takes no new files, or a file mounted over its name
// (a bind mount, where no rename can replace it), is written where it stands, at Finish, under an
// advisory lock (flock) so that concurrent writers follow one another, with the process's
// signals held off until the file is whole. The room for the bytes beyond the old end is taken
// first (reserved with fallocate where the file system has it, else written first), and when it
// cannot be had the file is cut back to its old length: the old bytes and size stay as they were.
//
// A folder that is append-only (chattr +a) keeps every name made in it: a file there is never
// replaced (EPERM), and a new file is made only by linking an unnamed temporary in at its name,
// so no temporary is ever left that could not be removed.
//
// Where the host keeps files in a store of its own beyond this process (the web page: the
// browser's storage, HostKeepFile in host.h), a file takes its name only once that store has
// kept its bytes.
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
    Replace,           // create the file, or replace whatever regular file the name leads to
    ReplaceWritable,   // the same, but an existing file must be one the user may write and whose
                       // write permission bits are not all clear (the DOS read-only attribute)
    CreateNew,         // create the file; a name that exists (a dangling link too) is never
                       // touched: Finish gives EEXIST
    CreateNewOrDevice, // the same, but a device, FIFO or socket (or standard output) that the
                       // name leads to, through links too, is written in place: nothing is
                       // replaced there
};

// Why a Begin or Finish failed, where its errno alone does not tell the user.
enum class SafeWriteWhy : uint8_t {
    None,
    FolderAppendOnly,  // EPERM: the folder is append-only, so no file in it can be replaced
    NoUnnamedInFolder, // EPERM: append-only, and only a named temporary, which could not be
                       // removed again, was possible
    FolderImmutable,   // EPERM: the folder is immutable, so nothing can be made in it
    FileLocked,        // EPERM: the file itself is immutable or append-only
};

// What a Finish that replaced a file could not keep of it (bits; 0 when everything was kept).
enum SafeWriteLoss : uint8_t {
    SafeWriteLostAccessList = 1, // the access control list (the group's bits then narrowed)
    SafeWriteLostAttributes = 2, // some of the user's extended attributes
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
    int old; // the replaced file, opened to read (or O_PATH when it may not be read), for
             // its access control list and extended attributes; -1 for none
    bool oldReadable;
    bool linkAtName;  // Unnamed in an append-only folder: linked in at the target's name itself
    SafeWriteWhy why; // of the last failure of Begin or Finish (kept after it)
    uint8_t lost;     // after Finish: the SafeWriteLoss bits of what the replacement lost
    int entry;        // the temporaries table entry of a Named file, -1 for none
    char leaf[256];   // the target's name inside folder
    char temporary[256];
    uint8_t* buffer; // InPlace: the new bytes, written only at Finish
    size_t length;
    size_t capacity;
};

// Resolves path and opens the file the bytes go to.
[[nodiscard]] int SafeWriteBegin(SafeWrite* write, const char* path, SafeWriteHow how);

// Writes count bytes; *done tells how many went through before an EINTR. A failure is also kept
// in write->error, so that Finish refuses to put the file in place. For a writer that acts on
// EINTR itself (a Ctrl-Break may end its wait).
[[nodiscard]] int SafeWriteData(SafeWrite* write, const void* bytes, size_t count, size_t* done);

// The same, calling again after EINTR, for the writers that take no signals.
[[nodiscard]] int SafeWriteAll(SafeWrite* write, const void* bytes, size_t count);

// Flushes the file and puts it in place; on a failure nothing is left and the target is as it
// was (write->why may say why). On success write->lost tells what a replaced file could not
// keep. Called only when every byte was handed over.
[[nodiscard]] int SafeWriteFinish(SafeWrite* write);

// The words for a failure's reason ("its folder is append-only (chattr +a), so no file in it can
// be replaced"), or nullptr for SafeWriteWhy::None; and for what a replacement lost ("its access
// control list"), or nullptr for none.
const char* SafeWriteWhyText(SafeWriteWhy why);
const char* SafeWriteLossText(uint8_t lost);

// Drops the file: a temporary is removed, the target is left as it was. Called on a failed write
// instead of SafeWriteFinish (SafeWriteBegin and SafeWriteFinish call it on their own failures).
void SafeWriteAbandon(SafeWrite* write);

// Removes every named temporary not yet put in place. Called at a program's end.
void SafeWriteAbandonAll();

// For a tool without the platform's signal handling: SIGINT, SIGTERM, SIGHUP and SIGPIPE (a
// closed pipe) remove the named temporaries, then end the process as the signal does; SIGXFSZ is
// ignored, so that a file-size limit fails the write (EFBIG) instead of killing the process.
// Called once, at the tool's start.
void SafeWriteRemoveTemporariesOnSignals();
