// Window screenshot: F12 saves the screen as PROGRAM-NNNN.png (NNNN from 0001) in the
// screenshots folder: the folder of --screenshots DIR, else the desktop's pictures folder
// ($XDG_PICTURES_DIR, or XDG_PICTURES_DIR of the XDG user-dirs file, as xdg-user-dir gives it),
// else $HOME/Pictures when it exists, else the current folder. The file is put in place with a
// step that never replaces anything, so a name that exists, as a file or a link of any kind,
// is left alone and the next number is taken.
//
// State: the next number to try.
#pragma once

void SaveWindowScreenshot();
