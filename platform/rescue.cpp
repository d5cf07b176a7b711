// Rescue: the files written on an abnormal end, each under a name that replaces nothing.
#include "platform/rescue.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/model.h"
#include "platform/safe_write.h"

namespace {

constexpr int kNameCapacity = 64;
constexpr int kLastNumber = 999; // name-999.ext is the last name tried

struct HeldFile {
    bool held;
    char name[kNameCapacity];
    uint32_t count;
    uint8_t bytes[kRescueBytes];
};
HeldFile Held[kRescueFiles];

bool WriteOnEnd = true;
bool Written;

// name, or for number 2 and up the name with "-number" before its extension.
void NumberedName(const char* name, int number, char* out, size_t capacity) {
    if (number < 2) {
        std::snprintf(out, capacity, "%s", name);
        return;
    }
    const char* dot = std::strrchr(name, '.');
    int stem = dot && dot != name ? int(dot - name) : int(std::strlen(name));
    std::snprintf(out, capacity, "%.*s-%d%s", stem, name, number, name + stem);
}

// A new file of that name with these bytes, through the safe write of every created file (the
// bytes are put in place only when all are on disk, and never over a file): DosFileExists when
// the name is taken.
uint16_t WriteNewFile(const char* name, const uint8_t* bytes, uint32_t count) {
    DosFile file;
    uint16_t result = FileCreateNew(&file, name);
    if (result != DosOk) return result;
    result = FileWrite(&file, bytes, count);
    uint16_t closed = FileClose(&file);
    return result != DosOk ? result : closed;
}

const char* ProgramName() {
    return Options.programName ? Options.programName : "program";
}

constexpr int kPathCapacity = 4096;
constexpr int kFallbacks = 3;

// The value of an environment variable when it names an absolute path, else nullptr (the XDG
// rules ignore a relative one).
const char* AbsoluteFrom(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : nullptr;
}

// Every folder of path made where it is missing, as mkdir -p does. False when one cannot be.
bool MakeFolders(const char* path) {
    char partial[kPathCapacity];
    if (std::snprintf(partial, sizeof partial, "%s", path) >= int(sizeof partial)) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (char* at = partial + 1;; ++at) {
        if (*at != '/' && *at != 0) continue;
        char kept = *at;
        *at = 0;
        struct stat info;
        if (stat(partial, &info) != 0 && (mkdir(partial, 0755) != 0 && errno != EEXIST))
            return false;
        *at = kept;
        if (kept == 0) return true;
    }
}

// The folders that take the files the current folder refused, in order: the data folder's
// faces/rescued ($XDG_DATA_HOME, else ~/.local/share), the home folder, the temporary folder
// ($TMPDIR, else /tmp). Returns how many there are.
int FallbackFolders(char folders[kFallbacks][kPathCapacity]) {
    int count = 0;
    const char* home = AbsoluteFrom("HOME");
    if (const char* data = AbsoluteFrom("XDG_DATA_HOME"))
        std::snprintf(folders[count++], kPathCapacity, "%s/faces/rescued", data);
    else if (home)
        std::snprintf(folders[count++], kPathCapacity, "%s/.local/share/faces/rescued", home);
    if (home) std::snprintf(folders[count++], kPathCapacity, "%s", home);
    const char* temporary = AbsoluteFrom("TMPDIR");
    std::snprintf(folders[count++], kPathCapacity, "%s", temporary ? temporary : "/tmp");
    return count;
}

// A new file at path (of any length) with these bytes, through the safe write, never over a
// file: 0, EEXIST when the name is taken, or the errno value of the failure.
int WriteNewPath(const char* path, const uint8_t* bytes, uint32_t count) {
    SafeWrite write;
    int error;
    while ((error = SafeWriteBegin(&write, path, SafeWriteHow::CreateNew)) == EINTR) {
    }
    if (error != 0) return error;
    error = SafeWriteAll(&write, bytes, count);
    int finished = SafeWriteFinish(&write); // after a failed write it leaves nothing
    return error != 0 ? error : finished;
}

// The file into folder under its name or the first numbered name that is free: true with the
// path written in *path.
bool WriteIntoFolder(const char* folder, const HeldFile& file, char* path, size_t capacity,
                     int* error) {
    if (std::strcmp(folder, "/") != 0 && !MakeFolders(folder)) {
        *error = errno;
        return false;
    }
    *error = EEXIST;
    for (int number = 1; number <= kLastNumber && *error == EEXIST; number++) {
        char name[kNameCapacity + 8];
        NumberedName(file.name, number, name, sizeof name);
        if (std::snprintf(path, capacity, "%s/%s", folder, name) >= int(capacity)) {
            *error = ENAMETOOLONG;
            return false;
        }
        *error = WriteNewPath(path, file.bytes, file.count);
    }
    return *error == 0;
}

// FIDELITY 31: a current folder that takes no file (read-only, deleted, full) does not lose the
// work: it goes to the data folder, the home folder or the temporary folder instead.
void WriteElsewhere(const HeldFile& file, uint16_t refused) {
    char folders[kFallbacks][kPathCapacity];
    int count = FallbackFolders(folders);
    int error = 0;
    for (int i = 0; i < count; ++i) {
        char path[kPathCapacity + kNameCapacity + 16];
        if (WriteIntoFolder(folders[i], file, path, sizeof path, &error)) {
            std::fprintf(stderr,
                         "%s: the current folder cannot take %s (error %03u); unsaved work "
                         "written to %s\n",
                         ProgramName(), file.name, unsigned(refused), path);
            return;
        }
    }
    std::fprintf(stderr,
                 "%s: unsaved work could not be written to %s (error %03u), nor into %s or the "
                 "folders after it (%s)\n",
                 ProgramName(), file.name, unsigned(refused), folders[0], std::strerror(error));
}

} // namespace

bool RescueKeep(int index, const char* name, const uint8_t* bytes, uint32_t count) {
    if (index < 0 || index >= kRescueFiles) return false;
    HeldFile& file = Held[index];
    file.held = false;
    if (count > kRescueBytes || !name || name[0] == 0 || std::strlen(name) >= kNameCapacity)
        return false;
    std::memcpy(file.name, name, std::strlen(name) + 1);
    std::memcpy(file.bytes, bytes, count);
    file.count = count;
    file.held = true;
    return true;
}

void RescueForget(int index) {
    if (index >= 0 && index < kRescueFiles) Held[index].held = false;
}

bool RescueHoldsAny() {
    for (const HeldFile& file : Held)
        if (file.held) return true;
    return false;
}

const uint8_t* RescueHeld(int index, uint32_t* count) {
    if (index < 0 || index >= kRescueFiles || !Held[index].held) return nullptr;
    *count = Held[index].count;
    return Held[index].bytes;
}

void RescueWriteOnEnd(bool on) {
    WriteOnEnd = on;
    Written = false;
    if (!on)
        for (HeldFile& file : Held) file.held = false;
}

void RescueWriteAll() {
    if (!WriteOnEnd || Written) return;
    Written = true;
    for (HeldFile& file : Held) {
        if (!file.held) continue;
        char name[kNameCapacity + 8];
        uint16_t result = DosFileExists;
        for (int number = 1; number <= kLastNumber && result == DosFileExists; number++) {
            NumberedName(file.name, number, name, sizeof name);
            result = WriteNewFile(name, file.bytes, file.count);
        }
        if (result == DosOk)
            std::fprintf(stderr, "%s: unsaved work written to %s\n", ProgramName(), name);
        else
            WriteElsewhere(file, result);
        file.held = false;
    }
    std::fflush(stderr);
}
