// Editor help: the text of the keys and modes, 40 columns wide at most.
#include "editor/help.h"

#include "platform/platform.h"

namespace {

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

void OfferEditorHelp() {
    PlatformSetHelp(kHelp);
}
