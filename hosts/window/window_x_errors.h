// Window X errors: what the errors of the X connections (SDL's, under its X11 driver) do in
// place of Xlib's default handlers, which print the error and end the program with exit code 1,
// losing the user's work: errors about a window that is gone pass (or, while the program runs,
// end it as the close button does); any other error and a lost connection end the program as a
// Ctrl-Break does, with its work rescued.
//
// State: whether the handlers are in place, and whether the window is being closed.
#pragma once

// Puts the handlers in place of Xlib's, once; before SDL starts its video, so that SDL's own
// handler hands on to them and SDL puts them back when it ends.
void PassGoneWindowErrors();
// The window is about to be destroyed (true) or was made (false): from destroying on, an error
// about a window that is gone is no longer worth ending the program for.
void SetWindowClosing(bool closing);
