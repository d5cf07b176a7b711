// Rescue: the files written on an abnormal end, each under a name that replaces nothing.
#include "platform/rescue.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/model.h"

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
            std::fprintf(stderr, "%s: unsaved work could not be written to %s (error %03u)\n",
                         ProgramName(), file.name, unsigned(result));
        file.held = false;
    }
    std::fflush(stderr);
}
