// Fuzz target: the palette file readers. The input is a palette file, read both as the show's
// "x.col" (LoadShowPalette) and by the editor's Palette Load through its typed file name. A file
// of 768 bytes or more must give exactly its first 768 bytes, in the palette and in the DAC (its
// low 6 bits); a shorter one must end the show with error 100, and leave the editor's palette
// as it was. The same bytes are then read by facetool in each of its formats (col, gpl, pal,
// act, png, raw): a palette it takes holds 1 to 256 colours, all levels 0..63 that agree with
// the file's own colours, black after the count; a .col gives its first 768 bytes' low 6 bits
// and a raw palette its bytes as they are, 3 a colour.
#include <cstring>

#include "editor/filecmds.h"
#include "editor/screen.h"
#include "editor/slots.h"
#include "facelib/display.h"
#include "facetool/palette_formats.h"
#include "facetool/report.h"
#include "fuzz/fuzz_support.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "show/show.h"

namespace {

void CheckDac(const uint8_t* data) {
    uint8_t dac[768];
    BiosReadDac(dac);
    for (int i = 0; i < 768; i++) FUZZ_CHECK(dac[i] == (data[i] & 63));
}

// facetool's reading of the file in one format.
void CheckToolPalette(const uint8_t* data, size_t size, PaletteFormat format) {
    static ToolPalette palette;
    if (!ReadPalette("x.col", format, "--from", &palette)) return;
    FUZZ_CHECK(palette.count >= 1 && palette.count <= 256);
    for (int i = 0; i < 256; i++) {
        for (int c = 0; c < 3; c++) {
            uint8_t level = palette.level[i][c];
            uint8_t own = palette.own[i][c];
            FUZZ_CHECK(level <= 63);
            FUZZ_CHECK(palette.eightBit ? level == LevelFromByte(own)
                                        : own == ByteFromLevel(level));
            if (i >= palette.count) FUZZ_CHECK(level == 0 && own == 0);
            if (format == kPaletteCol) FUZZ_CHECK(size >= 768 && level == (data[3 * i + c] & 63));
            if (format == kPaletteRaw) {
                FUZZ_CHECK(size % 3 == 0);
                if (i < palette.count)
                    FUZZ_CHECK((palette.eightBit ? own : level) == data[3 * i + c]);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorkFolder();
    FuzzWriteFile("x.col", data, size);
    int expected = size < 768 ? 100 : -1;

    // The show's x.col.
    FuzzFreshPc(1);
    FaceGraphicsStartup();
    int exitCode = ExitCodeOf(LoadShowPalette);
    FUZZ_CHECK(exitCode == expected);
    if (exitCode == -1) {
        FUZZ_CHECK(std::memcmp(&ShowPalette, data, 768) == 0);
        CheckDac(data);
    }

    // The editor's Palette Load of the same file.
    FuzzFreshPc(1);
    FUZZ_CHECK(UseScriptText("type x.col\nkey Enter\n"));
    FaceGraphicsStartup();
    EditorStartup();
    // A file too short is refused with a message, and the palette stays as it was.
    Palette before = EditorPalette;
    exitCode = ExitCodeOf(LoadEditorPalette);
    FUZZ_CHECK(exitCode == -1);
    if (size >= 768) {
        FUZZ_CHECK(std::memcmp(&EditorPalette, data, 768) == 0);
        CheckDac(data);
    } else {
        FUZZ_CHECK(std::memcmp(&EditorPalette, &before, sizeof before) == 0);
    }

    for (PaletteFormat format :
         {kPaletteCol, kPaletteGpl, kPalettePal, kPaletteAct, kPalettePng, kPaletteRaw})
        CheckToolPalette(data, size, format);
    ReportFlush();
    return 0;
}
