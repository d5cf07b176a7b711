// The safe write's file-system calls in the web build: its file system (emscripten's, in memory)
// knows no attributes, mounts over files, reserved room, access control lists or extended
// attributes.
#include <sys/stat.h>

#include <cerrno>

#include "platform/safe_write_fs.h"

uint32_t SafeWriteFsFlagsOf(int, const char*) {
    return 0;
}

int SafeWriteFsReserve(int, off_t, off_t) {
    return EOPNOTSUPP;
}

uint8_t SafeWriteFsKeep(int, bool, int fresh, mode_t mode) {
    fchmod(fresh, mode);
    return 0;
}
