// Run time: the run-time error report, the program's end, the clock and the random generator.
#include "platform/runtime.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/error_hints.h"
#include "platform/model.h"
#include "platform/rescue.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

uint32_t RandSeed;
uint16_t DrawsSinceTurn;
bool ExitTrap;
bool OutputFailed;

} // namespace

void RunError(uint16_t code, uint32_t where) {
    char report[64];
    std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.\r\n", unsigned(code),
                  unsigned(where >> 16), unsigned(where & 0xFFFF));
    // The DOS run time wrote the report through DOS, which put it on the screen in whatever
    // mode was active; on the graphics screen it is drawn at the text cursor.
    if (GraphicsModeActive()) ConsoleDrawReport(report);
    ConsoleFinish();
    // FIDELITY 25: the report goes to standard output too, where the user reads it, since the
    // window closes at once at the end (Halt stops the host).
    std::fputs(report, stdout);
    std::fflush(stdout);
    WriteErrorHint(code, where);
    // FIDELITY 31: the user's unsaved work is written before the end.
    bool rescued = RescueWriteAll();
    Halt(rescued ? uint8_t(code) : kExitWorkLost);
}

void IoCheck(uint16_t result, uint32_t where) {
    if (result != 0) RunError(result, where);
}

void Halt(uint8_t code) {
    ConsoleFinish();
    std::fflush(stdout);
    std::fflush(stderr);
    FilesAbandonCreated();
    HostStopAll();
    // FIDELITY 34: an output that could not be written whole (a recording on a full disk) is
    // a failure: the normal end's 0 becomes 1, the platform's code for its own problems.
    if (OutputFailed && code == 0) code = 1;
    OutputFailed = false;
    if (ExitTrap) throw ProgramEnded{code};
    std::exit(code);
}

void HostOutputFailed() {
    OutputFailed = true;
}

void SetExitTrap(bool on) {
    ExitTrap = on;
}

void GetTime(uint8_t* hour, uint8_t* minute, uint8_t* second, uint8_t* hundredths) {
    timeval now;
    gettimeofday(&now, nullptr);
    time_t seconds = now.tv_sec;
    tm local;
    localtime_r(&seconds, &local);
    *hour = uint8_t(local.tm_hour);
    *minute = uint8_t(local.tm_min);
    *second = uint8_t(local.tm_sec);
    *hundredths = uint8_t(now.tv_usec / 10000);
}

void Randomize() {
    if (Options.haveSeed) {
        RandSeed = Options.seed;
        return;
    }
    uint8_t hour, minute, second, hundredths;
    GetTime(&hour, &minute, &second, &hundredths);
    RandSeed = uint32_t(second * 256 + hundredths) << 16 | uint32_t(hour * 256 + minute);
}

uint16_t Random(uint16_t n) {
    if (++DrawsSinceTurn == kDrawsPerTurn) {
        DrawsSinceTurn = 0;
        HostGiveTurn(HostTurn::RandomDraw);
    }
    RandSeed = RandSeed * 134775813u + 1u;
    if (n == 0) return 0;
    return uint16_t((RandSeed >> 16) % n);
}

uint16_t RandomDrawsBeforeTurn() {
    return uint16_t(kDrawsPerTurn - DrawsSinceTurn);
}

void RandomCountDraws(uint16_t count) {
    DrawsSinceTurn = uint16_t(DrawsSinceTurn + count);
    if (DrawsSinceTurn >= kDrawsPerTurn) {
        DrawsSinceTurn = 0;
        HostGiveTurn(HostTurn::RandomDraw);
    }
}

uint32_t GetRandSeed() {
    return RandSeed;
}
void SetRandSeed(uint32_t seed) {
    RandSeed = seed;
}
