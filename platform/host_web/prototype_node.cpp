// TEMPORARY until the hosts are split: the node build has no window and no PNG writer.
#include <cstdio>
#include "platform/host.h"
bool WindowHostStart() { return false; }
void WindowHostTurn(HostTurn) {}
void WindowHostStop() {}
bool WriteScreenshotPng(const char* path) { std::fprintf(stderr, "%s: no PNG writer in this build\n", path); return false; }
