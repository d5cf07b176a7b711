// Show help: the --help text.
#include "show/help.h"

namespace {

const char kAbout[] =
    "The face show: a crowd of faces bouncing over random dots until a key is pressed.\n"
    "\n"
    "It reads from the current folder:\n"
    "  x.col       the palette, 768 bytes (without it the show runs in the default colours)\n"
    "  faces.dat   the face list: one face file name a line, each line ended by CR LF\n"
    "  the face files that faces.dat names\n"
    "Every actor shows the first face of the list; faces need a transparent margin of two\n"
    "pixels, or they leave trails (facetool check faces.dat reports both). The examples:\n"
    "cd examples && tumblemob\n";

} // namespace

const PlatformProgram kTumblemobProgram = {"tumblemob", kAbout, "the sign-off",
                                           kDrawsRandomNumbers | kRunsOnItsOwn};
