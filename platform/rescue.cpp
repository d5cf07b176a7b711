// Rescue: the files written on an abnormal end, each under a name that replaces nothing. The
// writing itself makes only async-signal-safe calls on memory prepared in advance, so that a
// deadly signal (a crash too) can run it from its handler.
#include "platform/rescue.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/model.h"
#include "platform/safe_write.h"

namespace {

constexpr int kNameCapacity = 64;
constexpr int kLastNumber = 999; // name-999.ext is the last name tried
constexpr int kPathCapacity = 4096;
constexpr int kFallbacks = 3;
// The descriptors one rescued file needs at once: its folder and the file (the flush of the
// folder after it is done where a descriptor is left for it).
constexpr int kReserved = 2;

struct Copy {
    char name[kNameCapacity];
    uint32_t count;
    uint8_t bytes[kRescueBytes];
};
// Two copies, so that a signal that comes while a file is handed over finds the one before
// whole: whole is 0 while none is held, else 1 or 2, the copy that is whole.
struct HeldFile {
    volatile std::sig_atomic_t whole;
    Copy copies[2];
};
HeldFile Held[kRescueFiles];

bool WriteOnEnd = true;
volatile std::sig_atomic_t Written; // the rescue has run, or runs now

// The fallback folders, found before the end (the environment is not read in a handler).
char Folders[kFallbacks][kPathCapacity];
int FolderCount;

int Reserved[kReserved] = {-1, -1};

// The signals that end a process and can be caught, but Ctrl-Break's (SIGINT, SIGTERM, SIGHUP):
// the faults first, which come from the instruction that runs and cannot be held off.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};
constexpr int kDeadly[] = {SIGQUIT, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGPWR, SIGVTALRM, SIGPROF};
alignas(16) uint8_t SignalStack[256 * 1024];

const char* ProgramName() {
    return Options.programName ? Options.programName : "program";
}

// A line for standard error, built without the C library's buffers and written in one call.
struct Line {
    char text[3 * kPathCapacity];
    size_t length;
};

void Put(Line* line, const char* text) {
    while (*text && line->length < sizeof line->text - 1) line->text[line->length++] = *text++;
}

void PutNumber(Line* line, unsigned number, int digits) {
    char text[12];
    int at = sizeof text - 1;
    text[at] = 0;
    do {
        text[--at] = char('0' + number % 10);
        number /= 10;
    } while ((number > 0 || sizeof text - 1 - at < size_t(digits)) && at > 0);
    Put(line, text + at);
}

void Send(Line* line) {
    Put(line, "\n");
    size_t done = 0;
    while (done < line->length) {
        ssize_t put = write(2, line->text + done, line->length - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        done += size_t(put);
    }
}

const char* ErrorText(int error) {
#ifdef __GLIBC__
    const char* text = strerrordesc_np(error); // unlike strerror, safe in a signal handler
    return text ? text : "unknown error";
#else
    return std::strerror(error);
#endif
}

// name, or for number 2 and up the name with "-number" before its extension.
void NumberedName(const char* name, int number, char* out, size_t capacity) {
    Line line = {};
    const char* dot = std::strrchr(name, '.');
    size_t stem = dot && dot != name ? size_t(dot - name) : std::strlen(name);
    for (size_t i = 0; i < stem; ++i) line.text[line.length++] = name[i];
    if (number >= 2) {
        Put(&line, "-");
        PutNumber(&line, unsigned(number), 1);
    }
    Put(&line, name + stem);
    size_t length = line.length < capacity - 1 ? line.length : capacity - 1;
    std::memcpy(out, line.text, length);
    out[length] = 0;
}

// The value of an environment variable when it names an absolute path, else nullptr (the XDG
// rules ignore a relative one).
const char* AbsoluteFrom(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : nullptr;
}

// The folders that take the files the current folder refused, in order: the data folder's
// faces/rescued ($XDG_DATA_HOME, else ~/.local/share), the home folder, the temporary folder
// ($TMPDIR, else /tmp).
void FindFallbackFolders() {
    FolderCount = 0;
    const char* home = AbsoluteFrom("HOME");
    if (const char* data = AbsoluteFrom("XDG_DATA_HOME"))
        std::snprintf(Folders[FolderCount++], kPathCapacity, "%s/faces/rescued", data);
    else if (home)
        std::snprintf(Folders[FolderCount++], kPathCapacity, "%s/.local/share/faces/rescued", home);
    if (home) std::snprintf(Folders[FolderCount++], kPathCapacity, "%s", home);
    const char* temporary = AbsoluteFrom("TMPDIR");
    std::snprintf(Folders[FolderCount++], kPathCapacity, "%s", temporary ? temporary : "/tmp");
}

// Every folder of path made where it is missing, as mkdir -p does: 0 or the errno value.
int MakeFolders(const char* path) {
    char partial[kPathCapacity];
    size_t length = std::strlen(path);
    if (length >= sizeof partial) return ENAMETOOLONG;
    std::memcpy(partial, path, length + 1);
    for (char* at = partial + 1;; ++at) {
        if (*at != '/' && *at != 0) continue;
        char kept = *at;
        *at = 0;
        struct stat info;
        if (stat(partial, &info) != 0 && (mkdir(partial, 0755) != 0 && errno != EEXIST))
            return errno;
        *at = kept;
        if (kept == 0) return 0;
    }
}

// A new file at path with these bytes, through the safe write of every created file (the bytes
// are put in place only when all are on disk, and never over a file): 0, EEXIST when the name
// is taken, or the errno value of the failure.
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

// The file into folder (nullptr: the current folder) under its name or the first numbered name
// that is free: 0 with the path written in path, EEXIST when every number is taken, or the
// errno value of the failure.
int WriteIntoFolder(const char* folder, const Copy& file, char* path, size_t capacity) {
    if (folder && std::strcmp(folder, "/") != 0) {
        int error = MakeFolders(folder);
        if (error != 0) return error;
    }
    int error = EEXIST;
    for (int number = 1; number <= kLastNumber && error == EEXIST; number++) {
        Line line = {};
        if (folder) {
            Put(&line, folder);
            Put(&line, "/");
        }
        char name[kNameCapacity + 8];
        NumberedName(file.name, number, name, sizeof name);
        Put(&line, name);
        if (line.length >= capacity) return ENAMETOOLONG;
        std::memcpy(path, line.text, line.length + 1);
        error = WriteNewPath(path, file.bytes, file.count);
    }
    return error;
}

// Why a folder took no file: every name taken, or the failure's own words.
void PutWhy(Line* line, const Copy& file, int error) {
    if (error != EEXIST) {
        Put(line, ErrorText(error));
        return;
    }
    char last[kNameCapacity + 8];
    NumberedName(file.name, kLastNumber, last, sizeof last);
    Put(line, "every name up to ");
    Put(line, last);
    Put(line, " is taken");
}

// The file's name and why the current folder refused it: "NAME (error 005)", with the reason
// when every numbered name is taken.
void PutRefusal(Line* line, const Copy& file, int refused) {
    Put(line, file.name);
    Put(line, " (error ");
    PutNumber(line, DosCreateError(refused), 3);
    if (refused == EEXIST) {
        Put(line, ": ");
        PutWhy(line, file, refused);
    }
    Put(line, ")");
}

// Writes one file, and says on standard error where it went: false when no folder took it.
// FIDELITY 31: a current folder that takes no file (read-only, deleted, full) does not lose the
// work: it goes to the data folder, the home folder or the temporary folder instead.
bool WriteOne(const Copy& file) {
    char path[2 * kPathCapacity];
    int refused = WriteIntoFolder(nullptr, file, path, sizeof path);
    Line line = {};
    Put(&line, ProgramName());
    if (refused == 0) {
        Put(&line, ": unsaved work written to ");
        Put(&line, path);
        Send(&line);
        return true;
    }
    int errors[kFallbacks];
    for (int i = 0; i < FolderCount; ++i) {
        errors[i] = WriteIntoFolder(Folders[i], file, path, sizeof path);
        if (errors[i] != 0) continue;
        Put(&line, ": the current folder cannot take ");
        PutRefusal(&line, file, refused);
        Put(&line, "; unsaved work written to ");
        Put(&line, path);
        Send(&line);
        return true;
    }
    // Each folder tried, with its own reason.
    Put(&line, ": unsaved work could not be written to ");
    PutRefusal(&line, file, refused);
    Put(&line, ", nor into ");
    for (int i = 0; i < FolderCount; ++i) {
        if (i > 0) Put(&line, i + 1 == FolderCount ? " or " : ", ");
        Put(&line, Folders[i]);
        Put(&line, " (");
        PutWhy(&line, file, errors[i]);
        Put(&line, ")");
    }
    Send(&line);
    return false;
}

// The reserved descriptors given back, and the soft file-size limit raised to the hard one, so
// that the files can be written however close to its limits the program ran.
void MakeRoom() {
    for (int& handle : Reserved)
        if (handle >= 0) {
            close(handle);
            handle = -1;
        }
    struct rlimit size;
    if (getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_cur != size.rlim_max) {
        size.rlim_cur = size.rlim_max;
        setrlimit(RLIMIT_FSIZE, &size);
    }
}

// The rescue itself, once: true when every file held was written (or none was held).
bool WriteHeld() {
    if (!WriteOnEnd || Written) return true;
    Written = 1;
    MakeRoom();
    bool all = true;
    for (HeldFile& file : Held) {
        int whole = file.whole;
        if (whole == 0) continue;
        if (!WriteOne(file.copies[whole - 1])) all = false;
        file.whole = 0;
    }
    return all;
}

// FIDELITY 72: a deadly signal: the rescue, then the signal's own end (its default action: a core
// dump, the shell's 128 + number). A second one, or a fault inside the rescue, ends the process at
// once.
void DeadlySignal(int signal) {
    WriteHeld();
    SafeWriteAbandonAll(); // a Save's named temporary, as the end of a Ctrl-Break removes it
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    raise(signal);
    _exit(128 + signal); // not reached: the default action of every one of them ends the process
}

// The deadly signals but the faults, held off while the rescue runs outside a handler, so that
// one of them ends the process only once the rescue is done.
void HoldDeadly(bool hold, sigset_t* before) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kDeadly) sigaddset(&set, signal);
    if (hold)
        pthread_sigmask(SIG_BLOCK, &set, before);
    else
        pthread_sigmask(SIG_SETMASK, before, nullptr);
}

} // namespace

bool RescueKeep(int index, const char* name, const uint8_t* bytes, uint32_t count) {
    if (index < 0 || index >= kRescueFiles) return false;
    HeldFile& file = Held[index];
    if (count > kRescueBytes || !name || name[0] == 0 || std::strlen(name) >= kNameCapacity) {
        file.whole = 0;
        return false;
    }
    int next = file.whole == 1 ? 2 : 1;
    Copy& copy = file.copies[next - 1];
    std::memcpy(copy.name, name, std::strlen(name) + 1);
    std::memcpy(copy.bytes, bytes, count);
    copy.count = count;
    file.whole = next;
    return true;
}

void RescueForget(int index) {
    if (index >= 0 && index < kRescueFiles) Held[index].whole = 0;
}

bool RescueHoldsAny() {
    for (const HeldFile& file : Held)
        if (file.whole) return true;
    return false;
}

const uint8_t* RescueHeld(int index, uint32_t* count) {
    if (index < 0 || index >= kRescueFiles || !Held[index].whole) return nullptr;
    const Copy& copy = Held[index].copies[Held[index].whole - 1];
    *count = copy.count;
    return copy.bytes;
}

void RescueWriteOnEnd(bool on) {
    WriteOnEnd = on;
    Written = 0;
    if (!on)
        for (HeldFile& file : Held) file.whole = 0;
}

void RescueCatchDeadlySignals() {
    FindFallbackFolders();
    stack_t stack = {};
    stack.ss_sp = SignalStack;
    stack.ss_size = sizeof SignalStack;
    sigaltstack(&stack, nullptr);
    for (int signal : kFaults) {
        struct sigaction action = {};
        action.sa_handler = DeadlySignal;
        sigfillset(&action.sa_mask);
        for (int fault : kFaults) sigdelset(&action.sa_mask, fault);
        // On its own stack (the fault may be a stack overflow), and the handler reset as it
        // starts, so that a second fault inside the rescue ends the process at once.
        action.sa_flags = SA_ONSTACK | SA_NODEFER | SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
    for (int signal : kDeadly) {
        struct sigaction before;
        // One ignored (SIGXFSZ by the file services, any the process was started with ignored)
        // does not end the process, so it stays ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = DeadlySignal;
        sigfillset(&action.sa_mask);
        for (int fault : kFaults) sigdelset(&action.sa_mask, fault);
        action.sa_flags = SA_ONSTACK;
        sigaction(signal, &action, nullptr);
    }
}

void RescueReserve() {
    FindFallbackFolders();
    int reserved = 0;
    for (int& handle : Reserved) {
        if (handle < 0) handle = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (handle >= 0) reserved++;
    }
    if (reserved < kReserved)
        std::fprintf(stderr,
                     "%s: warning: too few file descriptors are left (ulimit -n) to write "
                     "unsaved work at an abnormal end\n",
                     ProgramName());
    struct rlimit size;
    if (getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_max != RLIM_INFINITY &&
        size.rlim_max < kRescueBytes)
        std::fprintf(stderr,
                     "%s: warning: the file-size limit (ulimit -f) is too small to write unsaved "
                     "work at an abnormal end\n",
                     ProgramName());
}

bool RescueWriteAll() {
    std::fflush(stdout);
    std::fflush(stderr);
    FindFallbackFolders();
    sigset_t before;
    HoldDeadly(true, &before);
    bool all = WriteHeld();
    HoldDeadly(false, &before);
    return all;
}
