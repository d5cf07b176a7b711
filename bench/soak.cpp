// face_soak: runs the show in this process, headless, for a million frames (or the count given)
// with four faces of the largest legal size (255 x 255) and a re-population forced every 1,000
// frames on top of the show's own, and reports frames per second and the process's peak
// memory (VmHWM) after start-up, at 10,000 frames and at the end. Exit code 1 when the peak
// grew after start-up or the pictures disagree (WorkBuffer and BackBuffer differ, an actor
// leaves its bounds); 0 otherwise.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "facelib/display.h"
#include "facelib/faces.h"
#include "facelib/renderer.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/testing.h"
#include "show/crowd.h"
#include "show/noise.h"
#include "show/show.h"

namespace {

constexpr int kFaces = 4;
constexpr int kFaceSide = 255;
constexpr long kForcedEvery = 1000;

// The peak resident set of this process in KiB, from /proc/self/status.
long PeakKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long peak = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::atol(line + 6);
    std::fclose(status);
    return peak;
}

void WriteFile(const char* name, const uint8_t* bytes, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f || std::fwrite(bytes, 1, size, f) != size) {
        std::perror(name);
        std::exit(2);
    }
    std::fclose(f);
}

// A folder with x.col, four 255 x 255 faces with a transparent border and faces.dat.
void MakeFolder() {
    char pattern[] = "/tmp/faces-soak-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) {
        std::perror("soak folder");
        std::exit(2);
    }
    static uint8_t palette[768];
    for (int i = 0; i < 768; i++) palette[i] = uint8_t(i * 5 % 64);
    WriteFile("x.col", palette, sizeof palette);
    static uint8_t face[2 + kFaceSide * kFaceSide];
    char list[128] = "";
    for (int f = 0; f < kFaces; f++) {
        face[0] = face[1] = kFaceSide;
        for (int y = 0; y < kFaceSide; y++)
            for (int x = 0; x < kFaceSide; x++) {
                bool border = x < 2 || y < 2 || x >= kFaceSide - 2 || y >= kFaceSide - 2;
                face[2 + y * kFaceSide + x] = border ? 0 : uint8_t(1 + (x * 7 + y * 3 + f) % 255);
            }
        char name[16];
        std::snprintf(name, sizeof name, "big%d.fac", f);
        WriteFile(name, face, sizeof face);
        std::strcat(list, name);
        std::strcat(list, "\r\n");
    }
    WriteFile("faces.dat", reinterpret_cast<const uint8_t*>(list), std::strlen(list));
}

// What the show does when it re-populates: new dots over the current picture and a new crowd.
void Repopulate() {
    ScatterNoise();
    CrowdSize = uint8_t(Random(12) + 1);
    DrawCount = CrowdSize;
}

bool PicturesAgree() {
    if (std::memcmp(WorkBuffer, BackBuffer, 64000) != 0) return false;
    for (int i = 0; i <= CrowdSize; i++) {
        const Actor& a = ActorTable[i];
        if (a.x < 10 || a.x > 270 || a.y < 10 || a.y > 160) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (frames < 20000) frames = 20000;
    MakeFolder();
    std::printf("face_soak: %ld frames, %d faces of %d x %d, a re-population forced every %ld "
                "frames\n",
                frames, kFaces, kFaceSide, kFaceSide, kForcedEvery);
    std::fflush(stdout);

    ResetPcForTest(12345);
    SetExitTrap(true);
    try {
        FaceGraphicsStartup();
        ShowStartup();
        // Start-up ends once every path of a frame has run: a few frames and a re-population.
        for (int i = 0; i < 100; i++) ShowFrame();
        Repopulate();
        for (int i = 0; i < 100; i++) ShowFrame();
    } catch (const ProgramEnded& ended) {
        std::printf("start-up ended the show with exit code %d\n", ended.exitCode);
        return 1;
    }
    // The reporting's own paths too, so that their first run does not count as growth.
    {
        char text[128];
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                       std::chrono::steady_clock::now())
                             .count();
        std::snprintf(text, sizeof text, "%.0f %ld %u %d", seconds, PeakKilobytes(), HeapUsed(),
                      int(PicturesAgree()));
    }
    long startPeak = PeakKilobytes();
    uint32_t heap = HeapUsed();
    std::printf("after start-up: peak memory %ld KiB, heap %u bytes\n", startPeak, heap);
    std::fflush(stdout);

    bool agree = true;
    long repopulations = 0;
    auto start = std::chrono::steady_clock::now();
    for (long frame = 1; frame <= frames; frame++) {
        ShowFrame();
        if (frame % kForcedEvery == 0) {
            Repopulate();
            ++repopulations;
        }
        if (frame % 997 == 0 && !PicturesAgree()) agree = false;
        if (frame == 10000 || frame == frames) {
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%8ld frames: %.0f frames/s, peak memory %ld KiB, heap %u bytes\n", frame,
                        frame / seconds, PeakKilobytes(), HeapUsed());
            std::fflush(stdout);
        }
    }
    long endPeak = PeakKilobytes();
    bool grew = endPeak > startPeak || HeapUsed() != heap;
    std::printf("forced re-populations: %ld; peak memory %s after start-up; pictures %s\n",
                repopulations, grew ? "GREW" : "did not grow", agree ? "agree" : "DISAGREE");
    return grew || !agree ? 1 : 0;
}
