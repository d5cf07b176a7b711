// Fuzz support: the shared helpers of the libFuzzer targets.
#include "fuzz/fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "facelib/native_code.h"
#include "platform/heap.h"
#include "platform/testing.h"

namespace {

bool HaveFolder;
char Folder[] = "/tmp/faces-fuzz-XXXXXX";

// At the fuzzer's normal end the folder goes; after a crash it stays, to look at.
void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Folder, ignored);
}

// The descriptors open before the first run (the fuzzer's own); everything else is a file that
// an ended run left open.
bool BaselineTaken;
bool BaselineOpen[1024];

// A run that ends with the run-time error report leaves its file open, as the DOS program
// did (the process's end closed it); in this process the next run must not inherit it, or the
// descriptors run out after a few thousand runs.
void CloseFilesOfEndedRuns() {
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return;
    int own = dirfd(folder);
    int stray[1024];
    int strays = 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        int fd = std::atoi(entry->d_name);
        if (fd == own || fd < 0 || fd >= 1024) continue;
        if (!BaselineTaken) {
            BaselineOpen[fd] = true;
        } else if (!BaselineOpen[fd] && strays < 1024) {
            stray[strays++] = fd;
        }
    }
    closedir(folder);
    BaselineTaken = true;
    for (int i = 0; i < strays; i++) close(stray[i]);
}

const char* const ExtendedKeys[] = {"Right", "Left", "Up", "Down", "Home", "End", "PgUp", "PgDn",
                                    "Ins",   "Del",  "F1", "F2",   "F3",   "F4",  "F5",   "F6",
                                    "F7",    "F8",   "F9", "F10",  "F11",  "F12"};

} // namespace

// The sanitizer runtime's summary line, which still reaches libFuzzer's log when the fuzzer runs
// with -close_fd_mask=2 (standard error closed, so that a run's own messages stay out).
extern "C" void __sanitizer_report_error_summary(const char* summary) __attribute__((weak));

void FuzzFail(const char* file, int line, const char* what) {
    char text[512];
    std::snprintf(text, sizeof text, "%s:%d: invariant broken: %s", file, line, what);
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (__sanitizer_report_error_summary) __sanitizer_report_error_summary(text);
    std::abort();
}

void FuzzWorkFolder() {
    if (HaveFolder) return;
    if (!mkdtemp(Folder) || chdir(Folder) != 0) {
        std::perror("fuzz work folder");
        std::abort();
    }
    HaveFolder = true;
    std::atexit(RemoveFolder);
}

void FuzzFreshPc(uint32_t seed) {
    CloseFilesOfEndedRuns();
    ResetPcForTest(seed);
    SetHeapLimit(0);
    SetExitTrap(true);
}

void FuzzWriteFile(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) {
        std::perror(name);
        std::abort();
    }
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void FuzzWriteFile(const char* name, const std::string& text) {
    FuzzWriteFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

size_t FuzzKeyLine(const uint8_t* data, size_t size, std::string* script) {
    if (size == 0) return 0;
    if (data[0] != 0) {
        *script += "key " + std::to_string(data[0]) + "\n";
        return 1;
    }
    uint8_t pick = size > 1 ? data[1] : 0;
    *script += std::string("key ") +
               ExtendedKeys[pick % (sizeof ExtendedKeys / sizeof ExtendedKeys[0])] + "\n";
    return size > 1 ? 2 : 1;
}
