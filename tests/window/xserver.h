// Test support for the window tests: a private X server (Xvfb), programs started in the
// background on it, xdotool for keys and window names, and screenshots of the X screen (xwd).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

// The tools the window tests need; empty when all are installed, else the missing ones.
std::string MissingXTools();

// Starts Xvfb on a display number of its own choosing (1024 x 768 x 24, -noreset so the lock
// states survive between clients) and points DISPLAY at it. false with the reason when it cannot.
struct XServer {
    pid_t pid = -1;
    std::string display; // ":N"
};
bool StartXServer(XServer* server, std::string* why);
// Ends the server started above, and only it.
void StopXServer(XServer* server);

// Programs started from here on run without AddressSanitizer's leak check (when they are built
// with it): the X and GL libraries that SDL loads and unloads for a window leave blocks that
// cannot be told apart from leaks. The headless tests check the same code for leaks.
void SkipLeakChecksInPrograms();

// A program started in the background, its output going to files in its folder.
struct Background {
    pid_t pid = -1;
    std::string workDir;
};
Background StartProgram(const std::string& exe, const std::vector<std::string>& args,
                        const std::string& workDir);
// Waits for the program to end, at most timeoutMs; then kills it (exit code -1).
ProgramRun WaitForProgram(Background* program, int timeoutMs);

// Runs xdotool with args; its standard output.
std::string Xdotool(const std::vector<std::string>& args);
std::string Xmodmap(const std::string& expression);

// The window of that name (waits for it to appear), focused for keys, and where it is.
struct WindowPlace {
    std::string id;
    int x = 0, y = 0, w = 0, h = 0;
};
bool FindAndFocusWindow(const std::string& name, WindowPlace* place);
// Where the window with place->id is now.
bool PlaceOf(WindowPlace* place);
std::string WindowName(const std::string& id);
// Waits until the window's name is want, at most timeoutMs; the last name seen.
std::string WaitForWindowName(const std::string& id, const std::string& want, int timeoutMs);

// The whole X screen as 0xRRGGBB.
struct XScreenshot {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
};
bool GrabXScreen(XScreenshot* shot, std::string* why);

// The colour a dump's pixel shows in the window: its DAC entry at 8 bits.
uint32_t DumpColour(const ScreenDump& dump, int x, int y);

// Pixels of the window's picture that differ from the dump scaled by a whole number: the window
// shows the screen at (left, top), each pixel scale x scale. Gives up to a few differences in
// *report.
int CountSquareMismatches(const XScreenshot& shot, int left, int top, int scale,
                          const ScreenDump& dump, std::string* report);

// Polls pred every 20 ms until it is true or timeoutMs passed; its last value.
template <typename Pred> bool WaitUntil(Pred pred, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (pred()) return true;
        usleep(20000);
    }
    return pred();
}
