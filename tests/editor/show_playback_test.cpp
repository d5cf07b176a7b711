// A face's whole journey: painted with keys and saved in mobedit, named in a face list, and
// drawn by tumblemob over its dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/editor_run.h"

namespace {

// Paints colours 1..5 from left to right into a 5 x 1 image and saves it as face.fac.
std::string PaintAndSaveScript() {
    std::string script = "type x\ntype 5\nkey Enter\ntype y\ntype 1\nkey Enter\n";
    for (int colour = 1; colour <= 5; colour++) {
        if (colour > 1) script += "key Right\n";
        script += "caps on\nkey Down\ncaps off\nkey Space\n"; // the next pen colour, then paint
    }
    return script + "type S\ntype face.fac\nkey Enter\nkey Esc\n";
}

TEST(ShowPlayback, AFacePaintedInTheEditorPlaysInTheShow) {
    std::string dir = MakeTempDir("playback");
    ProgramRun edit = RunEditor(dir, PaintAndSaveScript());
    ASSERT_EQ(edit.exitCode, 0) << edit.out << edit.err;
    ASSERT_EQ(ReadFileBytes(dir + "/face.fac"), (std::vector<uint8_t>{5, 1, 1, 2, 3, 4, 5}));

    WriteTextFile(dir + "/faces.dat", "face.fac\r\n");
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; i++) palette[i] = uint8_t(i % 64);
    WriteFileBytes(dir + "/x.col", palette);
    std::string scriptPath = MakeTempDir("playback-script") + "/keys.txt";
    WriteTextFile(scriptPath, "wait 3\ndump " + dir + "/show.dump\ntype q\n");
    ProgramRun show =
        RunProgram(TUMBLEMOB_PATH, {"--headless", "--seed", "7", "--script", scriptPath}, dir);
    ASSERT_EQ(show.exitCode, 0) << show.out << show.err;

    ScreenDump dump{};
    ASSERT_TRUE(ReadScreenDump(dir + "/show.dump", &dump));
    EXPECT_EQ(std::vector<uint8_t>(dump.dac, dump.dac + 768), palette);
    // The run 1 2 3 4 5 is the face; random dots give it by chance about once in 70,000 frames.
    int faces = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x + 5 <= 320; x++) {
            bool match = true;
            for (int i = 0; i < 5 && match; i++) match = dump.At(x + i, y) == i + 1;
            if (match) faces++;
        }
    EXPECT_GE(faces, 1) << "the painted face is nowhere on the show's screen";
}

} // namespace
