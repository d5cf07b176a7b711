// Window X errors: errors about a window that is already gone pass instead of ending the program.
#include "platform/host_window/window_x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/host.h"

namespace {

bool Installed;
XErrorHandler Previous;
bool Closing;

// SDL's X11 driver ends its wait for events by sending an event to the program's window through
// a second connection of its own, whenever an event comes in while it waits (a key, the Escape
// that ends the program). The server keeps no order between two connections: on a loaded
// machine it may take that event only after the first connection destroyed the window, and the
// BadWindow comes back when SDL closes its second connection at the very end, after everything
// was shown, recorded and saved. Xlib's default handler would then end the program with exit
// code 1. A sent event that found no window asked for nothing, and once the window is being
// closed no error about a window that is gone can cost the user anything: let them pass.
// A window destroyed by another client while the program runs (xkill's gentler cousins,
// `xdotool windowclose`) gives the same errors on the program's own requests: that is the
// user's window closing, so it ends the program as the close button does, with a Ctrl-Break
// that lets the program rescue its work, instead of Xlib's exit with nothing saved. Every other
// error is handed on.
int IgnoreGoneWindow(Display* display, XErrorEvent* error) {
    bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (!gone) return Previous ? Previous(display, error) : 0;
    if (!Closing && error->request_code != X_SendEvent) RaiseCtrlBreak();
    return 0;
}

} // namespace

void PassGoneWindowErrors() {
    if (Installed) return;
    Installed = true;
    Previous = XSetErrorHandler(IgnoreGoneWindow);
}

void SetWindowClosing(bool closing) {
    Closing = closing;
}
