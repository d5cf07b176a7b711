// Window mouse: SDL's mouse events as the PC mouse's.
#include "hosts/window/window_mouse.h"

#include "platform/host.h"
#include "hosts/window/window_display.h"

namespace {

int PointerShown = -1; // as last set: 1 shown, 0 hidden, -1 not yet set

bool PcButton(uint8_t sdlButton, MouseButton* button) {
    if (sdlButton == SDL_BUTTON_LEFT) {
        *button = MouseLeft;
        return true;
    }
    if (sdlButton == SDL_BUTTON_RIGHT) {
        *button = MouseRight;
        return true;
    }
    return false;
}

// The pointer to the screen pixel under window point (wx, wy); whether it lies on the picture.
bool MoveTo(int wx, int wy) {
    int x, y;
    bool inside = DisplayScreenPoint(wx, wy, &x, &y);
    MouseMoveTo(x, y);
    return inside;
}

void Wheel(const SDL_MouseWheelEvent& wheel) {
    if (DisplayHelpShown()) return;
    int flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    int down = -wheel.y * flip; // SDL counts up (away from the user) as positive
    int right = wheel.x * flip;
    if (SDL_GetModState() & KMOD_SHIFT) {
        right += down;
        down = 0;
    }
    MouseWheel(down);
    MouseSidewaysWheel(right);
}

} // namespace

bool HandleMouseEvent(const SDL_Event& event) {
    MouseButton button;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        MoveTo(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (DisplayHelpShown()) {
            DisplayShowHelp(nullptr);
            return true;
        }
        if (PcButton(event.button.button, &button) && MoveTo(event.button.x, event.button.y))
            MouseButtonDown(button);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (PcButton(event.button.button, &button)) {
            MoveTo(event.button.x, event.button.y);
            MouseButtonUp(button);
        }
        return true;
    case SDL_MOUSEWHEEL:
        Wheel(event.wheel);
        return true;
    default:
        return false;
    }
}

void FollowPointerVisibility() {
    int shown = MousePointerShown() ? 1 : 0;
    if (shown == PointerShown) return;
    PointerShown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
