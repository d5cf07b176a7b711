// Window X errors: which errors of the X connections (SDL's, under its X11 driver) the window
// host outlives, and the handler that lets them pass.
//
// State: whether the handler is in place, the handler it stands in front of (Xlib's default,
// which prints the error and ends the program with exit code 1), and whether the window is
// being closed.
#pragma once

// Puts the handler in front of the one in place, once; before SDL starts its video, so that
// SDL's own handler hands on to it and SDL puts it back when it ends.
void PassGoneWindowErrors();
// The window is about to be destroyed (true) or was made (false): from destroying on, an error
// about a window that is gone is no longer worth ending the program for.
void SetWindowClosing(bool closing);
