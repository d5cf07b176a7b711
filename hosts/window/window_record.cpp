// Window recording: an animated GIF of the presented frames (giflib).
#include "hosts/window/window_record.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "platform/safe_write.h"
#include "platform/video.h"

namespace {

// FIDELITY 26: at most 50 frames a second: a frame shown for less than two hundredths is merged
// into the next, since GIF viewers slow such frames down.
constexpr uint64_t kShortestFrame = 2; // hundredths of a second

GifFileType* Gif;
SafeWrite Output; // the GIF goes to a temporary file, in place only when it is complete
int OutputError;  // the first failed write's errno
const char* GifPath;
bool FourByThree;
bool HeaderWritten;
bool WriteFailed;
uint8_t GlobalRgb[768];

uint8_t WrittenPixels[kScreenBytes]; // what the GIF shows after its last written frame
uint8_t WrittenRgb[768];
bool HaveWritten;

uint8_t PendingPixels[kScreenBytes]; // the newest frame, written once its duration is known
uint8_t PendingRgb[768];
bool HavePending;
uint64_t PendingStart; // hundredths of a second since the first frame

uint64_t OriginMs;
bool HaveOrigin;

int PutBytes(GifFileType*, const GifByteType* bytes, int count) {
    size_t left = size_t(count);
    while (OutputError == 0 && left > 0) {
        size_t done = 0;
        int error = SafeWriteData(&Output, bytes, left, &done);
        bytes += done;
        left -= done;
        // A FIFO whose reader takes nothing: a Ctrl-Break ends the wait, and the recording.
        if (error != EINTR || HostTakeBreakSignal()) OutputError = error;
    }
    return OutputError == 0 ? count : 0;
}

void Check(int result) {
    if (result == GIF_ERROR) WriteFailed = true;
}

ColorMapObject* MakeMap(const uint8_t rgb[768]) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i].Red = rgb[i * 3];
        colours[i].Green = rgb[i * 3 + 1];
        colours[i].Blue = rgb[i * 3 + 2];
    }
    return GifMakeMapObject(256, colours);
}

void WriteHeader(const uint8_t rgb[768]) {
    std::memcpy(GlobalRgb, rgb, 768);
    EGifSetGifVersion(Gif, true);
    // The pixel aspect byte is (width / height) * 64 - 15: 1 / 1.2 gives 38.
    Gif->AspectByte = FourByThree ? 38 : 0;
    ColorMapObject* map = MakeMap(rgb);
    Check(EGifPutScreenDesc(Gif, kScreenWidth, kScreenHeight, 8, 0, map));
    GifFreeMapObject(map);
    // Loop for ever, as viewers expect of an animation.
    static const uint8_t kLoop[3] = {1, 0, 0};
    Check(EGifPutExtensionLeader(Gif, APPLICATION_EXT_FUNC_CODE));
    Check(EGifPutExtensionBlock(Gif, 11, "NETSCAPE2.0"));
    Check(EGifPutExtensionBlock(Gif, 3, kLoop));
    Check(EGifPutExtensionTrailer(Gif));
    HeaderWritten = true;
}

// The frame waiting in PendingPixels, shown for delay hundredths of a second.
void WritePending(uint64_t delay) {
    if (!HeaderWritten) WriteHeader(PendingRgb);
    int left = 0, top = 0, right = kScreenWidth - 1, bottom = kScreenHeight - 1;
    bool sameColours = HaveWritten && std::memcmp(WrittenRgb, PendingRgb, 768) == 0;
    if (sameColours) {
        // Same colours: only the rectangle that changed.
        left = kScreenWidth;
        top = kScreenHeight;
        right = -1;
        bottom = -1;
        for (int y = 0; y < kScreenHeight; ++y) {
            const uint8_t* a = WrittenPixels + y * kScreenWidth;
            const uint8_t* b = PendingPixels + y * kScreenWidth;
            if (std::memcmp(a, b, kScreenWidth) == 0) continue;
            if (y < top) top = y;
            bottom = y;
            for (int x = 0; x < kScreenWidth; ++x) {
                if (a[x] == b[x]) continue;
                if (x < left) left = x;
                if (x > right) right = x;
            }
        }
        if (right < 0) left = top = right = bottom = 0; // nothing changed: one pixel, unchanged
    }

    // Within the rectangle, pixels that did not change are written in a colour index that no
    // changed pixel uses, marked transparent: the picture below shows through, and the long runs
    // of that index compress far better than the unchanged pixels themselves.
    int transparent = NO_TRANSPARENT_COLOR;
    if (sameColours) {
        bool used[256] = {};
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                int at = y * kScreenWidth + x;
                if (PendingPixels[at] != WrittenPixels[at]) used[PendingPixels[at]] = true;
            }
        for (int i = 0; i < 256 && transparent == NO_TRANSPARENT_COLOR; ++i)
            if (!used[i]) transparent = i;
    }

    GraphicsControlBlock control = {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = int(delay > 65535 ? 65535 : delay);
    control.TransparentColor = transparent;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension));

    ColorMapObject* local = nullptr;
    if (std::memcmp(GlobalRgb, PendingRgb, 768) != 0) local = MakeMap(PendingRgb);
    int w = right - left + 1;
    int h = bottom - top + 1;
    Check(EGifPutImageDesc(Gif, left, top, w, h, false, local));
    if (local) GifFreeMapObject(local);
    GifPixelType row[kScreenWidth];
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* now = PendingPixels + y * kScreenWidth + left;
        const uint8_t* before = WrittenPixels + y * kScreenWidth + left;
        for (int x = 0; x < w; ++x)
            row[x] = transparent != NO_TRANSPARENT_COLOR && now[x] == before[x]
                         ? GifPixelType(transparent)
                         : now[x];
        Check(EGifPutLine(Gif, row, w));
    }
    std::memcpy(WrittenPixels, PendingPixels, kScreenBytes);
    std::memcpy(WrittenRgb, PendingRgb, 768);
    HaveWritten = true;
}

uint64_t Hundredths(uint64_t ms) {
    return (ms - OriginMs) / 10;
}

} // namespace

bool RecordStart(const char* path, bool fourByThree) {
    int failed;
    while ((failed = SafeWriteBegin(&Output, path, SafeWriteHow::Replace)) == EINTR) {
        // FIDELITY 32: a FIFO with no reader yet: a Ctrl-Break (Ctrl+C, SIGTERM, SIGHUP) ends
        // the wait, and the program then ends as at any Ctrl-Break (exit code 255), with nothing
        // recorded.
        if (HostTakeBreakSignal()) return true;
    }
    if (failed != 0) {
        std::fprintf(stderr, "%s: cannot create the recording: %s\n", path, std::strerror(failed));
        return false;
    }
    OutputError = 0;
    int error = 0;
    Gif = EGifOpen(nullptr, PutBytes, &error);
    if (!Gif) {
        SafeWriteAbandon(&Output);
        std::fprintf(stderr, "%s: cannot create the recording: %s\n", path, GifErrorString(error));
        return false;
    }
    GifPath = path;
    FourByThree = fourByThree;
    HeaderWritten = WriteFailed = HaveWritten = HavePending = HaveOrigin = false;
    return true;
}

bool Recording() {
    return Gif != nullptr;
}

void RecordFrame(uint64_t ms, const uint8_t pixels[64000], const uint8_t rgb[768]) {
    if (!Gif) return;
    if (!HaveOrigin) {
        OriginMs = ms;
        HaveOrigin = true;
    }
    uint64_t now = Hundredths(ms);
    if (HavePending) {
        if (now - PendingStart < kShortestFrame) {
            // Too soon after the waiting frame for a GIF to show both: this one replaces it.
            std::memcpy(PendingPixels, pixels, kScreenBytes);
            std::memcpy(PendingRgb, rgb, 768);
            return;
        }
        WritePending(now - PendingStart);
    }
    std::memcpy(PendingPixels, pixels, kScreenBytes);
    std::memcpy(PendingRgb, rgb, 768);
    PendingStart = now;
    HavePending = true;
}

bool RecordStop(uint64_t ms) {
    if (!Gif) return true;
    if (!HavePending) {
        // A run that presented nothing still leaves a valid picture: one black frame.
        std::memset(PendingPixels, 0, kScreenBytes);
        std::memset(PendingRgb, 0, 768);
        PendingStart = 0;
        HavePending = true;
        if (!HaveOrigin) {
            OriginMs = ms;
            HaveOrigin = true;
        }
    }
    uint64_t now = Hundredths(ms);
    uint64_t shown = now > PendingStart ? now - PendingStart : 0;
    WritePending(shown < kShortestFrame ? kShortestFrame : shown);
    HavePending = false;
    int error = 0;
    if (EGifCloseFile(Gif, &error) == GIF_ERROR) WriteFailed = true;
    Gif = nullptr;
    if (WriteFailed || OutputError != 0) {
        // A GIF without its end is no picture: the partial file is dropped, the old one kept.
        SafeWriteAbandon(&Output);
        std::fprintf(stderr, "%s: the recording could not be written whole (%s); nothing kept\n",
                     GifPath, std::strerror(OutputError ? OutputError : EIO));
        return false;
    }
    int finished = SafeWriteFinish(&Output);
    if (finished != 0) {
        std::fprintf(stderr, "%s: the recording could not be written whole (%s); nothing kept\n",
                     GifPath, std::strerror(finished));
        return false;
    }
    return true;
}
