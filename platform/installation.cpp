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
    // A slash at the very start is kept: /prog becomes /, not an empty string, and / itself stays
    // as it is.
    char* slash = std::strrchr(path, '/');
    if (!slash) return false;
    *(slash == path ? slash + 1 : slash) = 0;
    return true;
}

// Whether folder holds README.md and examples/, as the source tree does.
bool IsSourceTree(const char* folder) {
    char probe[PATH_MAX + 64];
    std::snprintf(probe, sizeof probe, "%s/README.md", folder);
    if (!IsFile(probe)) return false;
    std::snprintf(probe, sizeof probe, "%s/examples", folder);
    return IsFolder(probe);
}

// The source tree that the build folder's source-tree.txt names, into tree; false when there is
// none or it names no source tree.
bool NamedSourceTree(const char* build, char* tree, size_t size) {
    char path[PATH_MAX + 64];
    std::snprintf(path, sizeof path, "%s/source-tree.txt", build);
    std::FILE* file = std::fopen(path, "r");
    if (!file) return false;
    bool read = std::fgets(tree, int(size), file) != nullptr;
    std::fclose(file);
    if (!read) return false;
    tree[std::strcspn(tree, "\n")] = 0;
    return tree[0] == '/' && IsSourceTree(tree);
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
    if (!ToFolder(folder)) return Installation::Unknown; // the build folder
    char tree[PATH_MAX];
    if (NamedSourceTree(folder, tree, sizeof tree)) {
        if (std::snprintf(sourceTree, size_t(size), "%s", tree) >= size)
            return Installation::Unknown;
        return Installation::SourceTree;
    }
    if (!ToFolder(folder) || !IsSourceTree(folder)) return Installation::Unknown; // two up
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
