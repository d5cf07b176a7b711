// In place: a file written where it stands, its old bytes kept when the new ones do not fit.
#include "platform/safe_write_in_place.h"

#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/safe_write_fs.h"

namespace {

// Every signal that can be held off, but those that a fault raises (holding those is undefined).
void HoldSignals(sigset_t* before) {
    sigset_t held;
    sigfillset(&held);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&held, fault);
    pthread_sigmask(SIG_BLOCK, &held, before);
}

int PutAll(int handle, const uint8_t* bytes, size_t count, off_t at) {
    size_t done = 0;
    while (done < count) {
        ssize_t put = pwrite(handle, bytes + done, count - done, at + off_t(done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        done += size_t(put);
    }
    return 0;
}

// Back to the old length: also gives back room reserved beyond the end.
void CutBack(int handle, off_t length) {
    while (ftruncate(handle, length) != 0 && errno == EINTR) {
    }
}

int WriteWhole(int handle, const uint8_t* bytes, size_t length) {
    struct stat info;
    if (fstat(handle, &info) != 0) return errno;
    off_t old = info.st_size;
    off_t fresh = off_t(length);
    if (fresh > old) {
        int error = SafeWriteFsReserve(handle, old, fresh - old);
        if (error == EOPNOTSUPP) error = 0; // no reserving there: the bytes themselves take it
        if (error == 0) error = PutAll(handle, bytes + old, size_t(fresh - old), old);
        // Flushed before an old byte changes, so that room a later flush would find missing
        // (a network file system) fails here too.
        if (error == 0 && fdatasync(handle) != 0) error = errno;
        if (error != 0) {
            CutBack(handle, old);
            return error;
        }
    }
    int error = PutAll(handle, bytes, size_t(fresh < old ? fresh : old), 0);
    if (error == 0 && fresh < old && ftruncate(handle, fresh) != 0) error = errno;
    if (error == 0 && fsync(handle) != 0) error = errno;
    return error;
}

} // namespace

int SafeWriteInPlace(int handle, const uint8_t* bytes, size_t length) {
    // A file system without locks (ENOLCK) is written all the same.
    while (flock(handle, LOCK_EX) != 0 && errno == EINTR) {
    }
    sigset_t before;
    HoldSignals(&before);
    int error = WriteWhole(handle, bytes, length);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return error;
}
