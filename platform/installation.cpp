// Installation: the program's own path (/proc/self/exe) and what lies around it.
#include "platform/installation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsFolder(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The folder part of path, in place; false when there is none.
bool ToFolder(char* path) {
    char* slash = std::strrchr(path, '/');
    if (!slash) return false;
    *(slash == path ? slash + 1 : slash) = 0;
    return true;
}

} // namespace

Installation ProgramInstallation(char* sourceTree, int size) {
    char folder[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (length <= 0) return Installation::Unknown;
    folder[length] = 0;
    if (!ToFolder(folder)) return Installation::Unknown; // the program's folder
    char probe[PATH_MAX + 64];
    std::snprintf(probe, sizeof probe, "%s/../share/faces/examples", folder);
    if (IsFolder(probe)) return Installation::Installed;
    if (!ToFolder(folder) || !ToFolder(folder)) return Installation::Unknown; // two up
    char readme[PATH_MAX + 64];
    std::snprintf(readme, sizeof readme, "%s/README.md", folder);
    std::snprintf(probe, sizeof probe, "%s/examples", folder);
    if (!IsFile(readme) || !IsFolder(probe)) return Installation::Unknown;
    if (std::snprintf(sourceTree, size_t(size), "%s", folder) >= size) return Installation::Unknown;
    return Installation::SourceTree;
}

LauncherFolder FacesStartFolder() {
    const char* value = std::getenv("FACES_START_FOLDER");
    if (!value) return LauncherFolder::None;
    if (std::strcmp(value, "own") == 0) return LauncherFolder::Own;
    if (std::strcmp(value, "given") == 0) return LauncherFolder::Given;
    return LauncherFolder::None;
}
