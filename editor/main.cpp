// mobedit: the face editor. The console first, then the face graphics unit, then the editor's
// own start-up (and the colours of x.col, when the folder has it) and its key loop, which ends
// the program on Esc.
#include "editor/filecmds.h"
#include "editor/help.h"
#include "editor/keyloop.h"
#include "editor/screen.h"
#include "facelib/display.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace {

const char kHelp[] =
    "Usage: mobedit [options]\n"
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
    "  E e  erase image/window    c  copy the window       p  paste   Esc  end\n"
    "Mouse: click or drag on the grid to paint, right-click to take a cell's colour, click a\n"
    "  swatch for the pen colour, the wheel scrolls the view. In the window F1 shows the keys.\n"
    "\n"
    "Files: only those whose names you type at the Save, Load and Palette Load prompts, as\n"
    "typed (no extension added), from the current folder unless the name has one. Save writes\n"
    "a face file (a width byte, a height byte, the pixels); Load reads one; Palette Load reads\n"
    "a palette file of 768 bytes, such as the show's x.col. An empty name cancels.\n"
    "\n"
    "Options:\n"
    "  --headless          run without a window; keys come only from the key script\n"
    "  --script FILE       type the keys of the key script FILE (with or without a window)\n"
    "  --scale N           window size: N times 320 x 240 (x 200 with square pixels)\n"
    "  --aspect 4:3|square show pixels as a 4:3 monitor did (the default) or square\n"
    "  --stats             on exit, key tests, seconds and their rate on standard error\n"
    "  --record FILE.gif   record the window as an animated GIF\n"
    "  --screenshots DIR   F12 saves screenshots in DIR (default: the pictures folder,\n"
    "                      xdg-user-dir PICTURES, else ~/Pictures, else the current one)\n"
    "  --heap-limit BYTES  let the heap give at most BYTES in all\n"
    "  --help, --version   this text, the version\n"
    "\n"
    "Other arguments are ignored. Exit codes: 0 Esc, 1 platform problem (bad option, bad key\n"
    "script, no display, script ended), 255 Ctrl-Break, else the run-time error.\n"
    "See man mobedit for the key script.\n";

} // namespace

int main(int argc, char** argv) {
    PlatformStartup(argc, argv, "mobedit", kHelp);
    ConsoleStartup();
    FaceGraphicsStartup();
    EditorStartup();
    LoadStartPalette();
    OfferEditorHelp();
    RunKeyLoop();
}
