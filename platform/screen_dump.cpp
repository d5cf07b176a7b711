// Screen dumps: the 64,000 frame-buffer bytes followed by the 768 DAC bytes, for tests and bug
// reports, written through the safe write.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/model.h"
#include "platform/safe_write.h"
#include "platform/video.h"

bool WriteScreenDump(const char* path) {
    uint8_t dac[768];
    BiosReadDac(dac);
    SafeWrite write;
    int error = SafeWriteBegin(&write, path, SafeWriteHow::Replace);
    if (error == 0) {
        error = SafeWriteAll(&write, VideoMemory, kScreenBytes);
        if (error == 0) error = SafeWriteAll(&write, dac, sizeof dac);
        if (error != 0)
            SafeWriteAbandon(&write);
        else
            error = SafeWriteFinish(&write);
    }
    if (error != 0)
        std::fprintf(stderr, "%s: cannot write the screen dump: %s\n", path, std::strerror(error));
    return error == 0;
}
