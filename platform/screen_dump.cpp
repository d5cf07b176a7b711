// Screen dumps: the 64,000 frame-buffer bytes followed by the 768 DAC bytes, for tests and bug
// reports.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/model.h"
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
    good = std::fclose(out) == 0 && good;
    if (!good) std::fprintf(stderr, "%s: cannot write the screen dump\n", path);
    return good;
}
