// Show: the tumblemob program's driver: start-up in its fixed order, the frame loop with its
// re-population and key test, and the sign-off in text mode.
//
// State: ShowPalette, the colours read from "x.col". The crowd lives in crowd.h, the dots in
// noise.h, the faces and actors in the face graphics unit.
#pragma once

#include "facelib/display.h"
#include "show/crowd.h" // CrowdSize, dx, dy, SetUpVelocities, SetUpActors, MoveActors
#include "show/noise.h" // ScatterNoise

extern Palette ShowPalette;

// Loads "x.col" into ShowPalette and uploads it. A file that is not there leaves the adapter's
// default colours; every other failure, and a file shorter than 768 bytes (100), ends the
// program with the run-time error report.
void LoadShowPalette();

// Everything between FaceGraphicsStartup and the first frame: CrowdSize 15, Randomize, the
// graphics mode, the palette, the velocities, the dots, "faces.dat", CompileFaces, DrawCount and
// the actors. Called once.
void ShowStartup();

// One frame: the motion step, RenderFrame, and with probability 1 in 1000 a re-population (new
// dots over the current screen, CrowdSize and DrawCount 1..12).
void ShowFrame();

// Frames until a key is waiting (it is left in the buffer), then the sign-off and exit code 0.
// Called once, after ShowStartup.
[[noreturn]] void RunShow();

// Mode 3 and the four lines: the title naming TUMBLEMOB in colour 11, then three credit lines in
// colours 9, 9 and 15.
void SignOff();
