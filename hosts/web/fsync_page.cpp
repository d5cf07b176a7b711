// The page's fsync, in the place of the C library's, linked only into the page's programs. There
// the folder lives in the program's memory file system (emscripten's MEMFS), and a file counts
// as kept once the page has committed it to the browser's storage (WebKeepFile, at the end of
// each safe write): an fsync has nothing to make durable. The C library's asks emscripten's
// fd_sync, which Asyncify must count as a call that may suspend the program (it does on a file
// system that syncs itself to IndexedDB, which the page's does not), so that every function on
// a path to an fsync would carry the code that unwinds and rewinds it. This one answers as the
// C library's does on a memory file system, 0, or -1 with EBADF for a descriptor not open, and
// never suspends.
#include <fcntl.h>
#include <unistd.h>

extern "C" int fsync(int fd) {
    return fcntl(fd, F_GETFD) < 0 ? -1 : 0;
}
