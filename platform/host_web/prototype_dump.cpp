// TEMPORARY copy of the dump writer until the split.
#include <cstdio>
#include <cerrno>
#include <cstring>
#include "platform/video.h"
bool WriteScreenDump(const char* path) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write the screen dump: %s\n", path, std::strerror(errno));
        return false;
    }
    uint8_t dac[768];
    BiosReadDac(dac);
    bool good = std::fwrite(VideoMemory, 1, kScreenBytes, out) == size_t(kScreenBytes) &&
                std::fwrite(dac, 1, sizeof dac, out) == sizeof dac;
    // fclose stands first so that it runs even after a short write. It also flushes the buffer, so
    // a full disk may show only here, and that too makes the result false.
    good = std::fclose(out) == 0 && good;
    if (!good) std::fprintf(stderr, "%s: cannot write the screen dump\n", path);
    return good;
}

