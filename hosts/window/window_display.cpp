// Window display: the SDL2 window and renderer, and the frame buffer shown in it.
#include "hosts/window/window_display.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "hosts/help/help_overlay.h"
#include "hosts/window/window_record.h"
#include "hosts/window/window_scale.h"
#include "hosts/window/window_x_errors.h"
#include "platform/video.h"

namespace {

SDL_Window* Window;
SDL_Renderer* Renderer;
SDL_Texture* ScreenTexture; // 320 x 200, the picture in true colour
SDL_Texture* StepTexture;   // the whole-number enlargement for sharp scaling
int StepW, StepH;
// FIDELITY 49: at 4:3 each screen row is shown whole, with at most one blended row at a seam.
// The one-pass sharp scaling: the picture's rows already scaled to the view's height on the
// CPU (each row whole, or one blended row at a seam), 320 wide, so that the renderer only has to
// widen it by a whole number with nearest pixels. Used instead of the two passes through
// StepTexture whenever the view is a whole number of 320 columns wide: the second pass's linear
// filter over the whole enlargement is what costs, above all on a software renderer.
constexpr int kMaxMixRows = 4320;
SDL_Texture* RowsTexture; // 320 x RowsH
int RowsH;
RowMix Mix[kMaxMixRows];
bool MixInUse;
bool UploadNeeded; // the texture in use does not hold the picture yet
bool SquarePixels;
WindowView View;
bool LayoutDirty;
bool RedrawNeeded;

// The picture last presented: colour indexes and 8-bit colours (all 0 in text mode).
uint8_t ShownPixels[kScreenBytes];
uint8_t ShownRgb[768];
bool HaveShown;

const char* OverlayText; // shown over the picture while not nullptr
bool OverlayChanged;     // the help or question was shown or hidden since the last upload

bool RefusedDriver(const char* driver) {
    // These drivers draw into memory nobody sees: a window there is no window.
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Whether OpenGL here is drawn by the CPU (Mesa's llvmpipe, softpipe or swrast), as laptops
// without drivers, virtual machines and remote desktops have it. Asked of a hidden window of its
// own, so that the program's window is made once, for the renderer it keeps.
bool SoftwareOpenGl() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!probe) return false;
    bool software = false;
    SDL_GLContext context = SDL_GL_CreateContext(probe);
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (context && getString) {
        constexpr unsigned int kGlRenderer = 0x1F01;
        const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
        static const char* const kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer",
                                                "swrast"};
        for (const char* soft : kSoftware)
            if (name && std::strstr(name, soft)) software = true;
    }
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(probe);
    return software;
}

bool MakeScreenTexture() {
    ScreenTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (!ScreenTexture) return false;
    SDL_SetTextureScaleMode(ScreenTexture, SDL_ScaleModeNearest);
    return true;
}

// The one-pass texture for the view's height; false when it cannot be made.
bool MakeRowsTexture() {
    if (RowsTexture && RowsH == View.h) return true;
    if (RowsTexture) SDL_DestroyTexture(RowsTexture);
    RowsTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    kScreenWidth, View.h);
    RowsH = View.h;
    if (!RowsTexture) return false;
    SDL_SetTextureScaleMode(RowsTexture, SDL_ScaleModeNearest);
    return true;
}

void Layout() {
    int outW = 0, outH = 0;
    // The renderer's output counts real pixels, also on HiDPI screens.
    if (SDL_GetRendererOutputSize(Renderer, &outW, &outH) != 0)
        SDL_GetWindowSize(Window, &outW, &outH);
    View = FitScreen(outW, outH, SquarePixels);
    LayoutDirty = false;
    // The layout may change which texture holds the picture, and its height.
    UploadNeeded = true;
    MixInUse =
        View.stepW && View.w % kScreenWidth == 0 && View.h <= kMaxMixRows && MakeRowsTexture();
    if (MixInUse) {
        MixRows(View, Mix);
        return;
    }
    if (View.stepW && !SDL_RenderTargetSupported(Renderer)) View.stepW = View.stepH = 0;
    if (View.stepW && (!StepTexture || StepW != View.stepW || StepH != View.stepH)) {
        if (StepTexture) SDL_DestroyTexture(StepTexture);
        StepTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, View.stepW, View.stepH);
        StepW = View.stepW;
        StepH = View.stepH;
        if (StepTexture) SDL_SetTextureScaleMode(StepTexture, SDL_ScaleModeLinear);
    }
    // Without an enlargement the picture is scaled by nearest pixels alone.
    if (View.stepW && !StepTexture) View.stepW = View.stepH = 0;
}

SDL_Rect UsableBounds() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1024, 768};
    return usable;
}

// --scale N takes the largest scale up to N whose window fits the screen's usable area, and
// says so when that is less than N.
int FittedScale(int requested, bool squarePixels) {
    SDL_Rect usable = UsableBounds();
    int scale = FittingWindowScale(requested, usable.w, usable.h, squarePixels);
    if (scale < requested)
        std::fprintf(stderr,
                     "%s: --scale %d does not fit the screen's usable area (%d x %d); the window "
                     "takes --scale %d\n",
                     Options.programName, requested, usable.w, usable.h, scale);
    return scale;
}

// Two colours mixed, weight 256ths of b: red and blue in one step, green in another.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8;
    uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight + 0x008000u) >> 8;
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

// The picture in true colour into a texture, one row of it per row of the texture (rows from
// Mix when the texture has the view's height).
void UploadPicture() {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | uint32_t(ShownRgb[i * 3]) << 16 |
                     uint32_t(ShownRgb[i * 3 + 1]) << 8 | ShownRgb[i * 3 + 2];
    static uint32_t picture[kScreenBytes];
    for (int i = 0; i < kScreenBytes; ++i) picture[i] = colours[ShownPixels[i]];
    if (OverlayText) DrawHelpOverlay(picture, kScreenWidth, OverlayText);
    SDL_Texture* texture = MixInUse ? RowsTexture : ScreenTexture;
    int rows = MixInUse ? RowsH : kScreenHeight;
    void* texels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) return;
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
        RowMix mix = MixInUse ? Mix[y] : RowMix{y, 0};
        const uint32_t* top = picture + mix.top * kScreenWidth;
        if (mix.weight == 0) {
            std::memcpy(row, top, kScreenWidth * sizeof(uint32_t));
            continue;
        }
        const uint32_t* below = top + kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x)
            row[x] = Blend(top[x], below[x], uint32_t(mix.weight));
    }
    SDL_UnlockTexture(texture);
    OverlayChanged = false;
    UploadNeeded = false;
}

} // namespace

bool DisplayOpen(const char* title, int scale, bool squarePixels) {
    // The platform catches SIGINT itself (Ctrl-Break); SDL must not turn it into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // With no desktop session to show a window in, only the console's own display (KMS) is
    // left to try; probing Wayland there would only print a complaint of its own.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
    PassGoneWindowErrors();
    SetWindowClosing(false);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (RefusedDriver(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        return false;
    }
    SquarePixels = squarePixels;
    if (scale <= 0) {
        SDL_Rect usable = UsableBounds();
        scale = DefaultWindowScale(usable.w, usable.h, squarePixels);
    } else {
        scale = FittedScale(scale, squarePixels);
    }
    // OpenGL drawn by the CPU spends threads on every pixel of every present; SDL's own software
    // renderer draws the same picture straight into the window's shared-memory image (not
    // through OpenGL: the hint) for a fraction of that.
    bool software = SoftwareOpenGl();
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int shownH = squarePixels ? kScreenHeight : 240;
    Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kScreenWidth * scale, shownH * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Window) {
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(Window, kScreenWidth / 2, shownH / 2);
    if (software)
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    else
        Renderer =
            SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (!Renderer || !MakeScreenTexture()) {
        DisplayClose();
        return false;
    }
    HaveShown = false;
    LayoutDirty = RedrawNeeded = true;
    return true;
}

void DisplayClose() {
    if (RowsTexture) SDL_DestroyTexture(RowsTexture);
    RowsTexture = nullptr;
    MixInUse = false;
    if (StepTexture) SDL_DestroyTexture(StepTexture);
    if (ScreenTexture) SDL_DestroyTexture(ScreenTexture);
    SetWindowClosing(true);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Window) SDL_DestroyWindow(Window);
    StepTexture = ScreenTexture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
    SDL_Quit();
}

void DisplayPresent(uint64_t nowMs, bool force) {
    static const uint8_t kBlack[kScreenBytes] = {};
    uint8_t rgb[768] = {};
    const uint8_t* pixels = kBlack; // a text mode's text goes to standard output
    if (GraphicsModeActive()) {
        DacToRgb8(rgb);
        pixels = VideoMemory;
    }
    bool changed = !HaveShown || std::memcmp(pixels, ShownPixels, kScreenBytes) != 0 ||
                   std::memcmp(rgb, ShownRgb, 768) != 0;
    if (!changed && !OverlayChanged && !RedrawNeeded && !force) return;
    if (!ScreenTexture && !MakeScreenTexture()) return;
    if (LayoutDirty) Layout();
    if (changed) {
        std::memcpy(ShownPixels, pixels, kScreenBytes);
        std::memcpy(ShownRgb, rgb, 768);
        HaveShown = true;
        // The recording takes the picture itself, without the text over it.
        if (Recording()) RecordFrame(nowMs, ShownPixels, ShownRgb);
    }
    if (changed || OverlayChanged || UploadNeeded) UploadPicture();
    SDL_SetRenderTarget(Renderer, nullptr);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_Rect target = {View.x, View.y, View.w, View.h};
    if (MixInUse) {
        SDL_RenderCopy(Renderer, RowsTexture, nullptr, &target);
    } else if (View.stepW) {
        SDL_SetRenderTarget(Renderer, StepTexture);
        SDL_RenderCopy(Renderer, ScreenTexture, nullptr, nullptr);
        SDL_SetRenderTarget(Renderer, nullptr);
        SDL_RenderCopy(Renderer, StepTexture, nullptr, &target);
    } else {
        SDL_RenderCopy(Renderer, ScreenTexture, nullptr, &target);
    }
    SDL_RenderPresent(Renderer);
    RedrawNeeded = false;
}

bool DisplayRedrawNeeded() {
    return RedrawNeeded;
}

void DisplayWindowChanged() {
    LayoutDirty = RedrawNeeded = true;
}

void DisplayTargetsReset() {
    RedrawNeeded = true;
}

void DisplayDeviceReset() {
    // The textures are gone with the device: make them again.
    if (ScreenTexture) SDL_DestroyTexture(ScreenTexture);
    if (StepTexture) SDL_DestroyTexture(StepTexture);
    if (RowsTexture) SDL_DestroyTexture(RowsTexture);
    ScreenTexture = StepTexture = RowsTexture = nullptr;
    MixInUse = false;
    HaveShown = false;
    LayoutDirty = RedrawNeeded = true;
}

void DisplayShowHelp(const char* text) {
    OverlayText = text;
    OverlayChanged = true;
}

bool DisplayHelpShown() {
    return OverlayText != nullptr;
}

bool DisplayScreenPoint(int windowX, int windowY, int* x, int* y) {
    if (LayoutDirty) Layout();
    // Events count the window's points; the picture is laid out in the renderer's real pixels.
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(Window, &winW, &winH);
    if (SDL_GetRendererOutputSize(Renderer, &outW, &outH) != 0 || winW <= 0 || winH <= 0) {
        outW = winW;
        outH = winH;
    }
    int outX = winW > 0 ? int(long(windowX) * outW / winW) : windowX;
    int outY = winH > 0 ? int(long(windowY) * outH / winH) : windowY;
    return ScreenPointAt(View, outX, outY, x, y);
}

void DisplayToggleFullScreen() {
    bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    LayoutDirty = RedrawNeeded = true;
}

void DisplaySetTitle(const char* title) {
    SDL_SetWindowTitle(Window, title);
}
