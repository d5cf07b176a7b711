// Window screenshot: the folder, the next free number, and the PNG written without replacing.
#include "hosts/window/window_screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "hosts/png/screenshot_png.h"

namespace {

// Saves the screen as a numbered PNG. SaveWindowScreenshot asks ScreenshotFolder for the folder at
// each call, which tries its sources in order and stops at the first that serves, then walks the
// numbers until a name is free. NextNumber outlives the call, so a later save starts after the
// last number used instead of testing again from 0001.
int NextNumber = 1;

// Null and empty paths give false before stat, so getenv results can be passed unchecked. stat
// follows links, so a link to a folder counts.
bool IsFolder(const char* path) {
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_PICTURES_DIR="$HOME/..." or "/..." in the user-dirs file, as xdg-user-dir reads it.
bool PicturesFromUserDirs(const char* home, char folder[PATH_MAX]) {
    char file[PATH_MAX];
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config)
        std::snprintf(file, sizeof file, "%s/user-dirs.dirs", config);
    else if (home)
        std::snprintf(file, sizeof file, "%s/.config/user-dirs.dirs", home);
    else
        return false;
    std::FILE* in = std::fopen(file, "r");
    if (!in) return false;
    char line[PATH_MAX + 64];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, in)) {
        const char* at = line;
        while (*at == ' ' || *at == '\t') ++at;
        if (std::strncmp(at, "XDG_PICTURES_DIR=\"", 18) != 0) continue;
        at += 18;
        const char* end = std::strchr(at, '"');
        if (!end) continue;
        int length = int(end - at);
        // The value "$HOME/Pictures" has length 14; less the 6 of "$HOME/", 8 characters remain to
        // go after home.
        if (std::strncmp(at, "$HOME/", 6) == 0 && home)
            std::snprintf(folder, PATH_MAX, "%s/%.*s", home, length - 6, at + 6);
        else if (*at == '/')
            std::snprintf(folder, PATH_MAX, "%.*s", length, at);
        else
            continue;
        found = true;
    }
    std::fclose(in);
    return found;
}

// FIDELITY 35: F12's screenshots go to the desktop's pictures folder (or --screenshots DIR),
// never among the user's faces in the current folder, unless there is no other.
void ScreenshotFolder(char folder[PATH_MAX]) {
    // The option is used without the IsFolder test, so a missing folder does not fall through to
    // the next choices.
    if (Options.screenshotsPath) {
        std::snprintf(folder, PATH_MAX, "%s", Options.screenshotsPath);
        return;
    }
    const char* home = std::getenv("HOME");
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (IsFolder(pictures)) {
        std::snprintf(folder, PATH_MAX, "%s", pictures);
        return;
    }
    // A path that fails IsFolder may be left in folder here; the steps below overwrite it.
    if (PicturesFromUserDirs(home, folder) && IsFolder(folder)) return;
    if (home && *home) {
        std::snprintf(folder, PATH_MAX, "%s/Pictures", home);
        if (IsFolder(folder)) return;
    }
    std::snprintf(folder, PATH_MAX, ".");
}

} // namespace

void SaveWindowScreenshot() {
    const char* name = Options.programName ? Options.programName : "screen";
    char folder[PATH_MAX];
    ScreenshotFolder(folder);
    char path[PATH_MAX + 64];
    for (; NextNumber <= 9999; ++NextNumber) {
        std::snprintf(path, sizeof path, "%s/%s-%04d.png", folder, name, NextNumber);
        struct stat info;
        if (lstat(path, &info) == 0) continue; // taken, by anything (a dangling link too)
        int error = WriteScreenshotPng(path, SafeWriteHow::CreateNew);
        if (error == EEXIST) continue; // taken meanwhile
        // NextNumber is not advanced on this way out, so the next call tries the same number
        // again.
        if (error != 0) return;        // reported
        // The return below skips the loop's own increment; hence the NextNumber - 1 in the
        // message.
        ++NextNumber;
        char shown[PATH_MAX];
        if (std::strcmp(folder, ".") == 0 && getcwd(shown, sizeof shown))
            std::fprintf(stderr, "screenshot saved: %s/%s-%04d.png\n", shown, name, NextNumber - 1);
        else
            std::fprintf(stderr, "screenshot saved: %s\n", path);
        return;
    }
    std::fprintf(stderr, "screenshot not saved: %s/%s-0001.png to -9999.png all exist\n", folder,
                 name);
}
