// Show help: the --help text.
#include "show/help.h"

namespace {

// Holds the show's help texts as constants and joins them with its name and option flags in the
// one record that main hands to PlatformStartup. The command-line test searches the printed help
// for phrases such as "first face of the list", so rewording one fails it.
const char kAbout[] =
    "The face show: a crowd of faces bouncing over random dots until a key is pressed.\n"
    "\n"
    "It reads from the current folder:\n"
    "  x.col       the palette, 768 bytes (without it the show runs in the default colours)\n"
    "  faces.dat   the face list: one face file name a line, each line ended by CR LF\n"
    "  the face files that faces.dat names\n"
    "Every actor shows the first face of the list; faces need a transparent margin of two\n"
    "pixels, or they leave trails (facetool check faces.dat reports both). The examples:\n"
    "faces-start tumblemob (installed: runs it in a copy of them in ~/.local/share/faces),\n"
    "or in the source tree: cd examples && ../build/show/tumblemob\n";

// The run-time errors, after the DOS report on standard output.
const char kErrorEnds[] =
    "  2    file not found     3  path not found     4  too many open files\n"
    "  5    access denied      100  a file too short  162  a read the system refused\n"
    "  203  heap overflow      (after the run-time error report on standard output)\n";

} // namespace

// The flags decide which option rows the help must show, and the test expects the manual page to
// list the same ones.
const PlatformProgram kTumblemobProgram = {"tumblemob", kAbout, "the sign-off", kErrorEnds,
                                           kDrawsRandomNumbers | kRunsOnItsOwn};
