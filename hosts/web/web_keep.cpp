// Web host's kept files: a written file counts as saved once the browser's storage holds it
// (HostKeepFile, platform/host.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "hosts/web/web_page.h"
#include "platform/host.h"

// FIDELITY 57: a file in the page's folder counts as saved only once the browser's storage has
// committed it; until then the program waits here (the page's other work goes on), and a
// failure comes back as the write's failure. FIDELITY 63: a file anywhere else is refused.
int HostKeepFile(int folder, const char* leaf, int handle, bool createNew) {
    struct stat info;
    if (fstat(handle, &info) != 0) return errno;
    size_t count = size_t(info.st_size);
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(count ? count : 1));
    if (!bytes) return ENOMEM;
    size_t done = 0;
    while (done < count) {
        ssize_t got = pread(handle, bytes + done, count - done, off_t(done));
        if (got <= 0) {
            std::free(bytes);
            return got < 0 ? errno : EIO;
        }
        done += size_t(got);
    }
    WebKept kept = WebKeepFile(folder, leaf, bytes, count, createNew);
    std::free(bytes);
    switch (kept) {
    case WebKept::Kept:
        return 0;
    case WebKept::Exists:
        return EEXIST;
    case WebKept::NoRoom:
        return ENOSPC;
    case WebKept::StoreGone:
        return ENOMEDIUM;
    case WebKept::Outside:
        return ENOENT; // as a folder that does not exist: DOS error 3, path not found
    default:
        return EIO;
    }
}
