// mobedit: the face editor. The console first, then the face graphics unit, then the editor's
// own start-up (and the colours of x.col, when the folder has it) and its key loop, which ends
// the program on Esc.
#include "editor/error_sites.h"
#include "editor/filecmds.h"
#include "editor/help.h"
#include "editor/keyloop.h"
#include "editor/screen.h"
#include "facelib/display.h"
#include "facelib/error_sites.h"
#include "platform/console.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    PlatformStartup(argc, argv, kMobeditProgram);
    RegisterFacelibErrors();
    RegisterEditorErrors();
    ConsoleStartup();
    FaceGraphicsStartup();
    EditorStartup();
    LoadStartPalette();
    OfferEditorHelp();
    RunKeyLoop();
}
