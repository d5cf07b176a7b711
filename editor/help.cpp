// Editor help: the text of the keys and modes, 40 columns wide at most, and the --help text.
#include "editor/help.h"

#include "platform/platform.h"

namespace {

const char kAbout[] =
    "The face editor: ten slots of face images up to 80 x 80, painted on a magnified grid.\n"
    "\n"
    "The arrows, Home, End, Page Up and Page Down, by the lock keys:\n"
    "  neither lock      move the cursor (Home/End: first/last column, PgUp/PgDn: row)\n"
    "  Scroll Lock on    scroll the view over the image (Ctrl+F11 toggles Scroll Lock)\n"
    "  Caps Lock on      choose the pen colour (Up/Down by 1, Left/Right by 16)\n"
    "Commands:\n"
    "  Space  paint        U  take the colour under the cursor    + -  next/previous slot\n"
    "  S  save the slot    L  load a face     `  load a palette   X Y  set width/height\n"
    "  H h  mirror image/window   V v  flip image/window   ] [ . ,  rotate right/left/down/up\n"
    "  E e  erase image/window    c  copy the window       p  paste\n"
    "  Ctrl+Z Ctrl+Y  undo, redo the last change to the slot (a key or a mouse stroke)\n"
    "  Esc  end (in a window or the page, with a slot not saved, it asks first: Esc again\n"
    "       quits without saving, any other key goes back to painting)\n"
    "Mouse: click or drag on the grid to paint, right-click to take a cell's colour, click a\n"
    "  swatch for the pen colour, the wheel scrolls the view. In the window F1 shows the keys.\n"
    "At the prompts Enter alone cancels; the window's title says what is asked.\n"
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

const char kHelp[] = "MOBEDIT - any key or click closes help\n"
                     "Arrows Home End PgUp PgDn: the cursor\n"
                     " with Caps Lock on: choose the colour\n"
                     " with Scroll Lock on: scroll the view\n"
                     "Space  paint         U  pick up colour\n"
                     "+ -    next, previous slot (0 to 9)\n"
                     "S L `  save, load a face; load palette\n"
                     "X Y    set the image's width, height\n"
                     "H h    mirror the image, the window\n"
                     "V v    flip the image, the window\n"
                     "] [    rotate the rows right, left\n"
                     ". ,    rotate the image down, up\n"
                     "E e    erase the image, the window\n"
                     "c p    copy, paste the window\n"
                     "Ctrl+Z Ctrl+Y  undo, redo in the slot\n"
                     "Esc    quit (asks first if unsaved)\n"
                     "Mouse: click or drag on the grid to\n"
                     " paint, right click to pick up, click\n"
                     " a swatch for the pen, wheel to scroll\n"
                     "(the window: the grid's 36 x 36 cells)";

} // namespace

// The editor draws no random numbers and only waits for keys: --seed and --speed say nothing to
// it, and its --help leaves them out. It hands its unsaved slots to the rescue.
const PlatformProgram kMobeditProgram = {"mobedit", kAbout, "Esc", kErrorEnds, kHandsWorkToRescue};

void OfferEditorHelp() {
    PlatformSetHelp(kHelp);
}
