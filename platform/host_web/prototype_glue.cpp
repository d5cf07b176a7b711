// TEMPORARY until the hosts are split: the dispatch's window calls go to the web host.
#include "platform/host.h"
bool WebHostStart();
void WebHostTurn(HostTurn why);
void WebHostStop();
bool WebHostWriteScreenshot(const char* path);
bool WindowHostStart() { return WebHostStart(); }
void WindowHostTurn(HostTurn why) { WebHostTurn(why); }
void WindowHostStop() { WebHostStop(); }
bool WriteScreenshotPng(const char* path) { return WebHostWriteScreenshot(path); }
