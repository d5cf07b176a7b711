// platform_demo: a tiny program on the PC model, for the platform's tests and the window's
// smoke test. It switches to mode 13h, draws "PLATFORM DEMO" at text cell (1, 1) in colour 15,
// fills pixel rows 100..199 with 256 colour bars (colour c in the columns x = c + 32 for c
// below 256, i.e. colour x - 32 in columns 32..287), then reads keys through the console: each
// key read is written on its own text row as "key C" (C the character code; an extended key
// as "key 0 S" with S its scan code). "L" reads one typed line with the console's line editing
// and writes it back as "line [TEXT]"; "O" reads a line and opens the file it names, with the
// I/O check (a missing file ends the demo with the run-time error report, location 0001:0003),
// writing "opened" when it could. Esc goes back to the start-up text mode, writes "bye"
// and a line end to standard output and ends with exit code 0.
//
// Usage: platform_demo [--headless --script FILE] [platform options]
#include <cstdio>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "platform/video.h"

int main(int argc, char** argv) {
    const PlatformProgram demo = {"platform_demo", "A tiny program on the PC model.\n", "Esc",
                                  "  2    a file not found\n", kDrawsRandomNumbers | kRunsOnItsOwn};
    PlatformStartup(argc, argv, demo);
    ConsoleStartup();
    BiosSetMode(kModeGraphics);
    SetDirectVideo(false);
    for (int y = 100; y < kScreenHeight; ++y)
        for (int x = 32; x < 288; ++x) VideoMemory[y * kScreenWidth + x] = uint8_t(x - 32);
    SetTextAttr(15);
    GotoXY(1, 1);
    ConsoleWrite("PLATFORM DEMO");
    ConsoleWriteLine();
    for (;;) {
        uint8_t key = ReadKey();
        if (key == 27) break;
        if (key == 'L') {
            char line[128];
            ConsoleReadLine(line, sizeof line);
            ConsoleWrite("line [");
            ConsoleWrite(line);
            ConsoleWrite("]");
            ConsoleWriteLine();
            continue;
        }
        if (key == 'O') {
            char name[128];
            ConsoleReadLine(name, sizeof name);
            DosFile file;
            IoCheck(FileOpen(&file, name), CodeSite(1, 3));
            IoCheck(FileClose(&file), CodeSite(1, 4));
            ConsoleWrite("opened");
            ConsoleWriteLine();
            continue;
        }
        ConsoleWrite("key ");
        ConsoleWriteNumber(key);
        if (key == 0) {
            ConsoleWrite(" ");
            ConsoleWriteNumber(ReadKey());
        }
        ConsoleWriteLine();
    }
    TextMode(LastMode());
    ConsoleWrite("bye");
    ConsoleWriteLine();
    Halt(0);
}
