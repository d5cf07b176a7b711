// Editor help: the text of the keys and modes, 40 columns wide at most, and the --help text.
#include "editor/help.h"

#include <cstdio>

#include "editor/commands.h"
#include "platform/platform.h"

namespace {

// Before the commands' lines (commands.h).
const char kAboutBefore[] =
    "The face editor: ten slots of face images up to 80 x 80, painted on a magnified grid.\n"
    "\n"
    "The arrows, Home, End, Page Up and Page Down, by the lock keys:\n"
    "  neither lock      move the cursor (Home/End: first/last column, PgUp/PgDn: row)\n"
    "  Scroll Lock on    scroll the view over the image (Ctrl+F11 toggles Scroll Lock)\n"
    "  Caps Lock on      choose the pen colour (Up/Down by 1, Left/Right by 16)\n"
    "Commands:\n";

// After the commands' lines (commands.h).
const char kAboutAfter[] =
    "  (the question before Esc is asked in a window or the page: Esc again quits without\n"
    "  saving, any other key goes back to painting)\n"
    "Mouse: click or drag on the grid to paint, right-click to take a cell's colour, click a\n"
    "  swatch for the pen colour, the wheel scrolls the view. In the window F1 shows the keys.\n"
    "At the prompts Enter alone cancels; the window's title says what is asked.\n"
    "X and Y take 1 to 80; another number wraps at 256, then 81 to 255 give 80 and 0 gives 1\n"
    "  (300 gives 44, 200 gives 80), and the title says what it became.\n"
    "\n"
    "Files: at start the current folder's x.col, so that the colours are the show's; then only\n"
    "those whose names you type at the Save, Load and Palette Load prompts, as typed (no\n"
    "extension added), from the current folder unless the name has one. Save writes a face\n"
    "file (a width byte, a height byte, the pixels); Load reads one; Palette Load reads a\n"
    "palette file of 768 bytes, such as the show's x.col. An empty name cancels.\n"
    "When the editor ends but by Esc (Ctrl-Break, the window closed, a signal, a used-up key\n"
    "script), each slot not saved is written as mobedit-slotN.rescued.fac here, or where this\n"
    "folder takes no file in ~/.local/share/faces/rescued; standard error names each file.\n";

// The one run-time error that still ends the editor (its commands carry on after every other),
// and the end that could not write the unsaved slots.
const char kErrorEnds[] = "  203  heap overflow at start-up (only with --heap-limit)\n"
                          "  254  an abnormal end whose unsaved slots could not all be written\n";

// The F1 help: the heading and the modes, the commands' lines (commands.h), the mouse.
const char kHelpBefore[] = "MOBEDIT - any key or click closes help\n"
                           "Arrows Home End PgUp PgDn: the cursor\n"
                           " with Caps Lock on: choose the colour\n"
                           " with Scroll Lock on: scroll the view\n";
const char kHelpAfter[] = "Mouse: click or drag on the grid to\n"
                          " paint, right click to pick up, click\n"
                          " a swatch for the pen, wheel to scroll\n"
                          "(the window: the grid's 36 x 36 cells)";

constexpr int kLinesSize = 2048; // the commands' lines
char About[sizeof kAboutBefore + kLinesSize + sizeof kAboutAfter];
char Help[sizeof kHelpBefore + kLinesSize + sizeof kHelpAfter];

// The texts with the commands' lines, made once before main.
const bool TextsMade = [] {
    char lines[kLinesSize];
    bool made = WriteCommandList(lines, sizeof lines);
    std::snprintf(About, sizeof About, "%s%s%s", kAboutBefore, made ? lines : "", kAboutAfter);
    made = WriteCommandHelp(lines, sizeof lines) && made;
    std::snprintf(Help, sizeof Help, "%s%s%s", kHelpBefore, lines, kHelpAfter);
    return made;
}();

} // namespace

// The editor draws no random numbers and only waits for keys: --seed and --speed say nothing to
// it, and its --help leaves them out. It hands its unsaved slots to the rescue.
const PlatformProgram kMobeditProgram = {"mobedit", About, "Esc", kErrorEnds, kHandsWorkToRescue};

void OfferEditorHelp() {
    PlatformSetHelp(Help);
}
