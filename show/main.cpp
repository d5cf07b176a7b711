// tumblemob: the face show.
#include "facelib/display.h"
#include "facelib/error_sites.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "show/error_sites.h"
#include "show/help.h"
#include "show/show.h"

// Runs the start-up steps in order, registering the show's error locations before ShowStartup
// reads its files; RunShow then ends the program through Halt.
int main(int argc, char** argv) {
    PlatformStartup(argc, argv, kTumblemobProgram);
    RegisterFacelibErrors();
    RegisterShowErrors();
    ConsoleStartup();
    FaceGraphicsStartup();
    ShowStartup();
    RunShow();
}
