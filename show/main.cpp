// tumblemob: the face show.
#include "facelib/display.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "show/help.h"
#include "show/show.h"

int main(int argc, char** argv) {
    PlatformStartup(argc, argv, kTumblemobProgram);
    ConsoleStartup();
    FaceGraphicsStartup();
    ShowStartup();
    RunShow();
}
