// Fuzz target: the whole show, in this process, headless. The input gives the seed, the
// palette, up to four faces of any legal size (1..255 by 1..255) and how the face list separates
// their names (or a face list of any bytes); the show then runs 200 frames (50 when face 0 is
// larger than 128 x 128). Checks: the three pictures equal after start-up; between frames
// WorkBuffer equal to BackBuffer; no screen byte outside the drawn actors' rectangles changes in a
// frame without a re-population; every frame draws exactly the random numbers of its motion step
// and re-population test (and a re-population its dots and the new crowd size); the crowd
// inside 10..270 by 10..160 after every frame, the velocities in {-2, -1, 1, 2}.
#include <cstring>
#include <string>

#include "facelib/display.h"
#include "facelib/faces.h"
#include "facelib/renderer.h"
#include "fuzz/fuzz_support.h"
#include "platform/runtime.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "show/crowd.h"
#include "show/show.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at;
    uint8_t Next() { return at < size ? data[at++] : 0; }
};

uint32_t Step(uint32_t seed) {
    return seed * 134775813u + 1u;
}

uint8_t Changed[kScreenBytes];
uint8_t Inside[kScreenBytes];
uint8_t Before[kScreenBytes];

void MarkRectangles() {
    std::memset(Inside, 0, sizeof Inside);
    for (int i = 0; i < DrawCount && i < kMaxFaces; i++) {
        const Actor& actor = ActorTable[i];
        if (actor.face < 0 || actor.face >= FaceCount) continue;
        int32_t base = int32_t(actor.y) * kScreenWidth + actor.x;
        if (base < 0 || base >= kScreenBytes) continue;
        const FaceImage* face = FaceTable[actor.face];
        for (int r = 0; r < face->height; r++) {
            int32_t at = base + r * kScreenWidth;
            if (at >= kScreenBytes) break;
            int32_t run = face->width;
            if (at + run > kScreenBytes) run = kScreenBytes - at;
            std::memset(Inside + at, 1, size_t(run));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6 || size > 8192) return 0;
    Input in{data, size, 0};
    uint32_t seed = uint32_t(in.Next()) | uint32_t(in.Next()) << 8 | uint32_t(in.Next()) << 16 |
                    uint32_t(in.Next()) << 24;
    uint8_t layout = in.Next();
    FuzzWorkFolder();
    std::remove("x.col");
    if (layout & 1) {
        std::string palette;
        for (int i = 0; i < 768; i++) palette += char(in.Next());
        FuzzWriteFile("x.col", palette);
    }
    int faces = (layout >> 1) & 3;
    const char* separators[] = {"\r\n", "\r", "\r\n\r\n", "\r\n"};
    std::string list;
    for (int f = 0; f < faces; f++) {
        uint8_t width = in.Next(), height = in.Next();
        if (width == 0) width = 1;
        if (height == 0) height = 1;
        size_t from = in.at;
        std::string face = {char(width), char(height)};
        face.resize(2 + size_t(width) * height);
        for (size_t p = 2; p < face.size(); p++)
            face[p] = from < size ? char(data[from + (p - 2) % (size - from)]) : char(p);
        in.at = from + (size - from) / 2;
        std::string name = "f" + std::to_string(f);
        FuzzWriteFile(name.c_str(), face);
        list += name + separators[(layout >> 3) & 3];
    }
    if (layout & 0x20)
        list += "\x1A"
                "f0\r\n";
    // Or a list of whatever the rest of the input holds, with "/" made "_" so that every name
    // stays in the working folder: names of files that are not there end the start-up.
    bool rawList = layout & 0x40;
    if (rawList) {
        list.assign(reinterpret_cast<const char*>(data + in.at), size - in.at);
        for (char& c : list)
            if (c == '/') c = '_';
    }
    FuzzWriteFile("faces.dat", list);

    FuzzFreshPc(seed);
    try {
        FaceGraphicsStartup();
        ShowStartup();
    } catch (const ProgramEnded& ended) {
        // Only a list of any bytes may name a missing file (2), a folder (5), or a file too short
        // for its sizes (100).
        FUZZ_CHECK(rawList);
        FUZZ_CHECK(ended.exitCode == 2 || ended.exitCode == 5 || ended.exitCode == 100);
        return 0;
    }
    if (!rawList) FUZZ_CHECK(FaceCount == faces);
    FUZZ_CHECK(std::memcmp(WorkBuffer, BackBuffer, kScreenBytes) == 0);
    FUZZ_CHECK(std::memcmp(WorkBuffer, VideoMemory, kScreenBytes) == 0);

    // 200 frames; 50 when face 0 is large, whose records the instrumented build runs slowly
    // wherever its rectangle passes the buffers' end.
    int frames = FaceCount > 0 && FaceTable[0]->width * FaceTable[0]->height > 16384 ? 50 : 200;
    for (int frame = 0; frame < frames; frame++) {
        std::memcpy(Before, VideoMemory, kScreenBytes);
        uint32_t expected = GetRandSeed();
        for (int i = 0; i < 2 * (CrowdSize + 1); i++) expected = Step(expected);
        expected = Step(expected);
        bool repopulates = (expected >> 16) % 1000 == 1;
        ShowFrame();
        FUZZ_CHECK(std::memcmp(WorkBuffer, BackBuffer, kScreenBytes) == 0);
        if (repopulates) {
            for (int i = 0; i < 3 * 128001 + 1; i++) expected = Step(expected);
            FUZZ_CHECK(CrowdSize >= 1 && CrowdSize <= 12 && DrawCount == CrowdSize);
            FUZZ_CHECK(GetRandSeed() == expected);
            continue;
        }
        FUZZ_CHECK(GetRandSeed() == expected);
        if (std::memcmp(VideoMemory, Before, kScreenBytes) != 0) {
            MarkRectangles();
            for (int at = 0; at < kScreenBytes; at++)
                Changed[at] = VideoMemory[at] != Before[at] && !Inside[at];
            FUZZ_CHECK(std::memchr(Changed, 1, kScreenBytes) == nullptr);
        }
        for (int i = 0; i <= CrowdSize; i++) {
            FUZZ_CHECK(ActorTable[i].x >= 10 && ActorTable[i].x <= 270);
            FUZZ_CHECK(ActorTable[i].y >= 10 && ActorTable[i].y <= 160);
            FUZZ_CHECK(dx[i] == -2 || dx[i] == -1 || dx[i] == 1 || dx[i] == 2);
            FUZZ_CHECK(dy[i] == -2 || dy[i] == -1 || dy[i] == 1 || dy[i] == 2);
        }
    }
    return 0;
}
