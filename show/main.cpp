// tumblemob: the face show.
#include "facelib/display.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "show/show.h"

namespace {

const char kHelp[] =
    "Usage: tumblemob [options]\n"
    "The face show: a crowd of faces bouncing over random dots until a key is pressed.\n"
    "\n"
    "It reads from the current folder:\n"
    "  x.col       the palette, 768 bytes (without it the show runs in the default colours)\n"
    "  faces.dat   the face list: one face file name a line, each line ended by CR LF\n"
    "  the face files that faces.dat names\n"
    "Every actor shows the first face of the list; faces need a transparent margin of two\n"
    "pixels, or they leave trails (facetool check faces.dat reports both). The examples:\n"
    "cd examples && tumblemob\n"
    "\n"
    "Options:\n"
    "  --headless          run without a window; keys come only from the key script\n"
    "  --script FILE       type the keys of the key script FILE (with or without a window)\n"
    "  --seed N            seed the random generator with the 32-bit value N, not the clock\n"
    "  --speed pc|max      run at the PC's pace (the default) or as fast as possible\n"
    "  --scale N           window size: N times 320 x 240 (x 200 with square pixels)\n"
    "  --aspect 4:3|square show pixels as a 4:3 monitor did (the default) or square\n"
    "  --stats             on exit, frames, seconds and frames per second on standard error\n"
    "  --record FILE.gif   record the window as an animated GIF\n"
    "  --screenshots DIR   F12 saves screenshots in DIR (default: the pictures folder,\n"
    "                      xdg-user-dir PICTURES, else ~/Pictures, else the current one)\n"
    "  --heap-limit BYTES  let the heap give at most BYTES in all\n"
    "  --help, --version   this text, the version\n"
    "\n"
    "Other arguments are ignored. Exit codes: 0 the sign-off, 1 platform problem (bad option,\n"
    "bad key script, no display, script ended), 255 Ctrl-Break, else the run-time error.\n"
    "See man tumblemob for the key script.\n";

} // namespace

int main(int argc, char** argv) {
    PlatformStartup(argc, argv, "tumblemob", kHelp);
    ConsoleStartup();
    FaceGraphicsStartup();
    ShowStartup();
    RunShow();
}
