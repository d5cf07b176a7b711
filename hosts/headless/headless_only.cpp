// The headless host as the executable's only host: for the tests, fuzz targets, benchmarks and
// the command-line tool, which link no window.
#include "hosts/headless/headless_host.h"

bool HostStart() {
    return HeadlessHostStart();
}

void HostTakeTurn(HostTurn why) {
    HeadlessHostTurn(why);
}

void HostStop() {
    HeadlessHostStop();
}

bool HostWriteScreenshot(const char* path) {
    return HeadlessHostWriteScreenshot(path);
}

int HostKeepFile(int, const char*, int, bool) {
    return 0; // the disk keeps what the safe write flushed
}
