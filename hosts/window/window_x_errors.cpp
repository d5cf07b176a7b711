// Window X errors: errors about a window that is already gone pass instead of ending the program.
#include "hosts/window/window_x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

#include "hosts/window/window_host.h"
#include "platform/host.h"

namespace {

bool Installed;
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
// that lets the program rescue its work, instead of Xlib's exit with nothing saved.
// FIDELITY 54: any other error is a request the display refused, which Xlib's default handler
// answered with exit code 1 and nothing saved: it is reported and ends the program the same
// way, at its next console call, while the connection still works for the window's close.
int IgnoreGoneWindow(Display* display, XErrorEvent* error) {
    bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone) {
        if (!Closing && error->request_code != X_SendEvent) WindowHostClosed();
        return 0;
    }
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: the display refused a request (%s, request %u.%u); ending\n",
                 Options.programName ? Options.programName : "program", text,
                 unsigned(error->request_code), unsigned(error->minor_code));
    RaiseCtrlBreak();
    return 0;
}

// The connection to the X server is gone (the server ended, or the program's client was killed
// as xkill and `xdotool windowkill` do): Xlib would print "X connection broken" and exit with
// code 1 once this returns, so it never returns. The program ends as at a Ctrl-Break, with its
// work rescued, without another request to the server.
int ConnectionLost(Display*) {
    WindowHostLost();
}

} // namespace

void PassGoneWindowErrors() {
    if (Installed) return;
    Installed = true;
    XSetErrorHandler(IgnoreGoneWindow);
    XSetIOErrorHandler(ConnectionLost);
}

void SetWindowClosing(bool closing) {
    Closing = closing;
}
