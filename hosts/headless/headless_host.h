// Headless host: no window, no pacing; keys come from the key script alone, and a key wait
// with the script used up ends the program ("script ended", exit code 1). It refuses --record
// at its start (hosts/common/host_options.h): it shows nothing to record.
//
// Its operations are the host interface's (platform/host.h) under names of their own, so that
// a chooser can link it beside another host: headless_only.cpp makes it the executable's one
// host (the tests, fuzz targets, benchmarks and the command-line tool), the window host's
// chooser picks it for --headless.
#pragma once

#include "platform/host.h"

bool HeadlessHostStart();
void HeadlessHostTurn(HostTurn why);
void HeadlessHostStop();
bool HeadlessHostWriteScreenshot(const char* path);
