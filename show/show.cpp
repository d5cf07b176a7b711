// Show: start-up order, the frame loop, the re-population and the sign-off.
#include "show/show.h"

#include "facelib/faces.h"
#include "facelib/renderer.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "show/crowd.h"
#include "show/error_sites.h"
#include "show/noise.h"

Palette ShowPalette;

namespace {

DosFile paletteFile;

} // namespace

void LoadShowPalette() {
    uint16_t result = FileOpen(&paletteFile, "x.col");
    if (result == DosFileNotFound) {
        // FIDELITY 12: without "x.col" the show runs in the adapter's default colours: the
        // palette keeps what the mode switch loaded (uploading the untouched, all-black
        // ShowPalette would hide the whole show), and there is no file to close.
        BiosReadDac(reinterpret_cast<uint8_t*>(ShowPalette.entry));
    } else {
        IoCheck(result, LocationCode(ShowPaletteOpen));
        IoCheck(FileRead(&paletteFile, ShowPalette.entry, sizeof(ShowPalette)),
                LocationCode(ShowPaletteRead));
        IoCheck(FileClose(&paletteFile), LocationCode(ShowPaletteClose));
    }
    SetPalette(ShowPalette);
}

void ShowStartup() {
    CrowdSize = 15;
    Randomize();
    SetGraphicsMode();
    LoadShowPalette();
    SetUpVelocities();
    ScatterNoise();
    LoadFaceList("faces.dat");
    // FIDELITY 10: a list that names no face leaves every actor's face 0 outside the table
    // (DOS drew from the empty table): the renderer passes such actors over, so the show runs
    // its dots (and its draws) without faces.
    CompileFaces();
    DrawCount = CrowdSize;
    SetUpActors();
}

void ShowFrame() {
    MoveActors();
    RenderFrame();
    if (Random(1000) == 1) {
        ScatterNoise();
        CrowdSize = uint8_t(Random(12) + 1);
        DrawCount = CrowdSize;
    }
}

void RunShow() {
    do {
        ShowFrame();
    } while (!KeyPressed());
    SignOff();
    Halt(0);
}

void SignOff() {
    TextMode(kModeText);
    // Each line goes out with its line end in one write, so a pending Ctrl-Break acts only at
    // the start of the next line.
    TextColor(11);
    ConsoleWrite("TUMBLEMOB - a mob of compiled faces tumbling over the dots\r\n");
    TextColor(9);
    ConsoleWrite("Faces painted in MOBEDIT, each turned into a straight run of byte stores\r\n");
    TextColor(9);
    ConsoleWrite("VGA mode 13h, 320 x 200 in 256 colours, carried over from MS-DOS\r\n");
    TextColor(15);
    ConsoleWrite("Thanks for watching!\r\n");
}
