// In place: a file written where it stands, its old bytes kept when the new ones do not fit.
#include "platform/safe_write_in_place.h"

#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/safe_write_fs.h"

namespace {

constexpr long kLockPoll = 10 * 1000 * 1000; // nanoseconds between tries for the lock
constexpr int kLockTries = kLockWaitSeconds * 100;
// The first bytes of a file, written last: a face's two sizes, so that its reader sees the old
// sizes (and reads only as many bytes as they say) until every other byte is in place.
constexpr size_t kHeadBytes = 2;

bool (*StopWaiting)();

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
    // Over the old bytes: all but the first ones, flushed, then the first ones, then the cut.
    size_t over = size_t(fresh < old ? fresh : old);
    size_t head = over < kHeadBytes ? over : kHeadBytes;
    int error = PutAll(handle, bytes + head, over - head, off_t(head));
    if (error == 0 && head > 0 && fdatasync(handle) != 0) error = errno;
    if (error == 0) error = PutAll(handle, bytes, head, 0);
    if (error == 0 && fresh < old && ftruncate(handle, fresh) != 0) error = errno;
    if (error == 0 && fsync(handle) != 0) error = errno;
    return error;
}

// The advisory lock, waited for at most kLockWaitSeconds where StopWaiting is set: 0,
// EWOULDBLOCK when another holds it all that time, EINTR when StopWaiting says so. A file system
// without locks (ENOLCK, EINVAL) is written all the same.
int TakeLock(int handle) {
    if (!StopWaiting) { // a tool, which its signals end at once: it waits its turn, however long
        while (flock(handle, LOCK_EX) != 0 && errno == EINTR) {
        }
        return 0;
    }
    for (int tries = 0;; ++tries) {
        if (flock(handle, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return 0;
        if (StopWaiting && StopWaiting()) return EINTR;
        if (tries >= kLockTries) return EWOULDBLOCK;
        timespec pause = {0, kLockPoll};
        nanosleep(&pause, nullptr); // a signal ends it early, and is looked at above
    }
}

} // namespace

void SafeWriteInPlaceStopWaiting(bool (*stop)()) {
    StopWaiting = stop;
}

int SafeWriteInPlace(int handle, const uint8_t* bytes, size_t length) {
    int locked = TakeLock(handle);
    if (locked != 0) return locked;
    sigset_t before;
    HoldSignals(&before);
    int error = WriteWhole(handle, bytes, length);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return error;
}
