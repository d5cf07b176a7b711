// Files: the DOS file services over the host file system, with DOS error numbers. Every file
// made goes through the safe write (safe_write.h).
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/model.h"
#include "platform/safe_write.h"
#include "platform/safe_write_in_place.h"

namespace {

// The files made by FileCreate and FileCreateNew and not yet closed.
constexpr int kMaxCreated = 16;
SafeWrite Writers[kMaxCreated];
bool WriterUsed[kMaxCreated];

// The file of the last operation, and the last text file opened, for the hint that follows a
// run-time error report.
char LastName[80];
char LastTextName[80];
// What the last FileClose's replacement could not keep, for the program to say (empty: nothing).
const char* LastLoss = "";

void NoteName(const char* name) {
    std::snprintf(LastName, sizeof LastName, "%s", name);
}

// A timer that breaks a blocking open, read or write every 50 ms, so that a signal caught by
// another thread and a Ctrl+Pause in the window are seen while the program waits on a FIFO.
timer_t Wakeups;
bool HaveWakeups;

void WakeupHandler(int) {}

void WakeupsSet(long nanoseconds) {
    if (!HaveWakeups) return;
    itimerspec every = {};
    every.it_interval.tv_nsec = every.it_value.tv_nsec = nanoseconds;
    timer_settime(Wakeups, 0, &every, nullptr);
}
void WakeupsOn() {
    WakeupsSet(50 * 1000 * 1000);
}
void WakeupsOff() {
    WakeupsSet(0);
}

// A refusal whose DOS number does not tell why (an append-only folder), and a replacement that
// could not keep what the old file had: one line on standard error, naming the file.
void TellWhy(const char* name, const SafeWrite* writer) {
    const char* program = Options.programName ? Options.programName : "program";
    if (const char* why = SafeWriteWhyText(writer->why))
        std::fprintf(stderr, "%s: %s: %s\n", program, name, why);
    if (const char* lost = SafeWriteLossText(writer->lost))
        std::fprintf(stderr, "%s: %s: written without %s, which the file system did not take\n",
                     program, name, lost);
}

// A blocking call came back with EINTR: the host takes its turn (a caught signal becomes a
// Ctrl-Break, so does the window's Ctrl+Pause), and a Ctrl-Break ends the program as at a
// console write; otherwise the caller makes the call again.
// FIDELITY 32: DOS acted on Ctrl-Break only at console calls; here a file operation that waits
// (on a FIFO with no one at the other end) is ended by it too, as nothing else could end it.
void Interrupted() {
    WakeupsOff();
    HostGiveTurn(HostTurn::File);
    if (CtrlBreakPending()) ConsoleCheckBreak();
    WakeupsOn();
}

void CopyName(char destination[80], const char* name) {
    size_t length = std::strlen(name);
    if (length > kDosNameLength) length = kDosNameLength;
    std::memcpy(destination, name, length);
    destination[length] = 0;
}

// Whether the folder part of name (everything before the last '/') is missing.
bool FolderMissing(const char* name) {
    const char* slash = std::strrchr(name, '/');
    if (!slash || slash == name) return false;
    char folder[80];
    size_t length = size_t(slash - name);
    std::memcpy(folder, name, length);
    folder[length] = 0;
    struct stat info;
    return stat(folder, &info) != 0 || !S_ISDIR(info.st_mode);
}

// FIDELITY 22: an error of the host that DOS has no number for gives 162, "general failure".
uint16_t OpenError(int error, const char* name) {
    switch (error) {
    case ENOENT:
        return FolderMissing(name) ? DosPathNotFound : DosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return DosPathNotFound;
    case EMFILE:
    case ENFILE:
        return DosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO:
        return DosAccessDenied;
    default:
        return DosGeneralFailure;
    }
}

} // namespace

uint16_t DosCreateError(int error) {
    switch (error) {
    case ENOENT: // only the folder can be missing
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return DosPathNotFound;
    case ENOSPC: // FIDELITY 36: no room for the bytes, or no inode left for the file: 101
    case EDQUOT:
    case EFBIG:
        return DosDiskWriteError;
    case EEXIST:
        return DosFileExists;
    case EWOULDBLOCK: // FIDELITY 70: another program held the lock of a file written in place
        return DosLockViolation;
    case ENOMEDIUM: // the host's store of files is gone (the browser's storage was deleted)
        return DosCriticalError + 2; // drive not ready
    default:
        return OpenError(error, "");
    }
}

namespace {

uint16_t WriteError(int error) {
    return error == EIO ? DosGeneralFailure : DosDiskWriteError;
}

uint16_t ReadError(int error) {
    if (error == EISDIR) return DosAccessDenied;
    return DosGeneralFailure;
}

// FIDELITY 3: a file whose write permission bits are all clear carries the DOS read-only
// attribute, even for root, whom the kernel would let write it.
bool MarkedReadOnly(const char* name) {
    struct stat info;
    return stat(name, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

// An open that may wait (a FIFO): broken by the wake-ups, made again.
int OpenWaiting(const char* name, int flags) {
    WakeupsOn();
    int handle;
    while ((handle = open(name, flags)) < 0 && errno == EINTR) Interrupted();
    int error = errno;
    WakeupsOff();
    errno = error;
    return handle;
}

// FIDELITY 69: the DOS file layer cut a longer name to 79 characters, so that two names could
// mean one file (and a Save replace another's face): such a name is refused instead.
// FIDELITY 2: an empty name is no file (the DOS file layer read the keyboard).
uint16_t NameRefusal(const char* name) {
    if (name[0] == 0) return DosFileNotFound;
    return std::strlen(name) > size_t(kDosNameLength) ? uint16_t(DosPathNotFound) : uint16_t(DosOk);
}

// What every open and create starts with: the host's turn, the file marked closed, its name
// kept (cut to 79 characters) for the calls and for the error hints; the refusal of a name that
// is empty or too long, else DosOk.
uint16_t BeginOpen(DosFile* file, const char* name) {
    HostGiveTurn(HostTurn::File);
    file->handle = -1;
    file->writer = -1;
    CopyName(file->name, name);
    NoteName(file->name);
    return NameRefusal(name);
}

uint16_t Create(DosFile* file, const char* name, SafeWriteHow how) {
    if (uint16_t refused = BeginOpen(file, name)) return refused;
    int slot = 0;
    while (slot < kMaxCreated && WriterUsed[slot]) ++slot;
    if (slot == kMaxCreated) return DosTooManyOpenFiles;
    // Taken before the create, which may wait (a FIFO): a Ctrl-Break meanwhile ends the program
    // through the rescue, whose own creates must find another slot.
    WriterUsed[slot] = true;
    WakeupsOn();
    int error;
    while ((error = SafeWriteBegin(&Writers[slot], file->name, how)) == EINTR) Interrupted();
    WakeupsOff();
    if (error != 0) {
        WriterUsed[slot] = false;
        TellWhy(file->name, &Writers[slot]);
        return DosCreateError(error);
    }
    file->writer = slot;
    file->handle = Writers[slot].handle;
    return DosOk;
}

} // namespace

uint16_t FileOpen(DosFile* file, const char* name) {
    if (uint16_t refused = BeginOpen(file, name)) return refused;
    if (MarkedReadOnly(file->name)) return DosAccessDenied;
    // FIDELITY 68: DOS opened every file for reading and writing; a FIFO or device is opened
    // for reading only, since a FIFO opened for writing too is its own writer and never reaches
    // its end. A regular file keeps the read-write open (and its error 5 when read-only).
    struct stat info;
    bool special = stat(file->name, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
    int access = special ? O_RDONLY : O_RDWR;
    int handle = OpenWaiting(file->name, access | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) return OpenError(errno, file->name);
    file->handle = handle;
    return 0;
}

// FIDELITY 1: DOS created or emptied the file first; here the new bytes go through the safe
// write (safe_write.h), so a failure never loses the file being replaced.
uint16_t FileCreate(DosFile* file, const char* name) {
    return Create(file, name, SafeWriteHow::ReplaceWritable);
}

uint16_t FileCreateNew(DosFile* file, const char* name) {
    return Create(file, name, SafeWriteHow::CreateNew);
}

uint16_t FileRead(DosFile* file, void* buffer, uint32_t count) {
    HostGiveTurn(HostTurn::File);
    NoteName(file->name);
    if (file->handle < 0) return DosFileNotOpen;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    WakeupsOn();
    while (done < count) {
        ssize_t got = read(file->handle, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR) {
                Interrupted();
                continue;
            }
            int error = errno;
            WakeupsOff();
            return ReadError(error);
        }
        if (got == 0) break;
        done += uint32_t(got);
    }
    WakeupsOff();
    return done < count ? uint16_t(DosDiskReadError) : uint16_t(DosOk);
}

uint16_t FileWrite(DosFile* file, const void* buffer, uint32_t count) {
    HostGiveTurn(HostTurn::File);
    NoteName(file->name);
    if (file->handle < 0) return DosFileNotOpen;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    if (file->writer < 0) { // opened by FileOpen: written where it stands
        uint32_t done = 0;
        WakeupsOn();
        while (done < count) {
            ssize_t put = write(file->handle, bytes + done, count - done);
            if (put < 0 && errno == EINTR) {
                Interrupted();
                continue;
            }
            if (put <= 0) {
                int error = put < 0 ? errno : ENOSPC;
                WakeupsOff();
                return WriteError(error);
            }
            done += uint32_t(put);
        }
        WakeupsOff();
        return DosOk;
    }
    SafeWrite* writer = &Writers[file->writer];
    WakeupsOn();
    for (;;) {
        size_t done = 0;
        int error = SafeWriteData(writer, bytes, count, &done);
        bytes += done;
        count -= uint32_t(done);
        if (error == EINTR) {
            Interrupted();
            continue;
        }
        WakeupsOff();
        return error == 0 ? uint16_t(DosOk) : WriteError(error);
    }
}

uint16_t FileClose(DosFile* file) {
    HostGiveTurn(HostTurn::File);
    NoteName(file->name);
    LastLoss = "";
    if (file->handle < 0) return DosFileNotOpen;
    int handle = file->handle;
    file->handle = -1;
    if (file->writer < 0) return close(handle) == 0 ? DosOk : DosGeneralFailure;
    SafeWrite* writer = &Writers[file->writer];
    WriterUsed[file->writer] = false;
    file->writer = -1;
    WakeupsOn();
    int error = SafeWriteFinish(writer);
    WakeupsOff();
    // A Ctrl-Break (or a signal to end) while the file's lock was waited for: the file is as it
    // was, and the program ends as at a console call, its unsaved work rescued.
    if (error == EINTR && CtrlBreakPending()) ConsoleCheckBreak();
    TellWhy(file->name, writer);
    const char* lost = SafeWriteLossText(writer->lost);
    if (error == 0 && lost) LastLoss = lost;
    if (error == 0) return DosOk;
    if (error == EEXIST) return DosFileExists;
    return error == EIO ? uint16_t(DosGeneralFailure) : DosCreateError(error);
}

uint16_t TextOpen(TextFile* file, const char* name) {
    HostGiveTurn(HostTurn::File);
    file->handle = -1;
    file->length = file->position = 0;
    file->atEnd = false;
    CopyName(file->name, name);
    NoteName(file->name);
    std::memcpy(LastTextName, file->name, sizeof LastTextName);
    if (uint16_t refused = NameRefusal(name)) return refused;
    int handle = OpenWaiting(file->name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) return OpenError(errno, file->name);
    struct stat info;
    if (fstat(handle, &info) == 0 && S_ISDIR(info.st_mode)) { // DOS opens no folder as a file
        close(handle);
        return DosAccessDenied;
    }
    file->handle = handle;
    return 0;
}

uint16_t TextPeekByte(TextFile* file, int* byte) {
    *byte = -1;
    NoteName(file->name);
    if (file->handle < 0) return DosFileNotOpen;
    if (file->position >= file->length && !file->atEnd) {
        HostGiveTurn(HostTurn::File);
        // FIDELITY 53: a text file is read to its end, however long it is (a face list linked
        // to /dev/zero, a FIFO fed without end): a Ctrl-Break ends the read as it ends a wait,
        // at every buffer of 512 bytes, where DOS looked for it only at console calls.
        if (CtrlBreakPending()) ConsoleCheckBreak();
        ssize_t got;
        WakeupsOn();
        while ((got = read(file->handle, file->buffer, sizeof file->buffer)) < 0 && errno == EINTR)
            Interrupted();
        int error = errno;
        WakeupsOff();
        if (got < 0) return ReadError(error);
        file->length = int(got);
        file->position = 0;
        if (got == 0) file->atEnd = true;
    }
    if (file->position < file->length) *byte = file->buffer[file->position];
    return 0;
}

uint16_t TextGetByte(TextFile* file, int* byte) {
    uint16_t result = TextPeekByte(file, byte);
    if (result == 0 && *byte >= 0) ++file->position;
    return result;
}

uint16_t TextClose(TextFile* file) {
    HostGiveTurn(HostTurn::File);
    NoteName(file->name);
    if (file->handle < 0) return DosFileNotOpen;
    int handle = file->handle;
    file->handle = -1;
    return close(handle) == 0 ? 0 : DosGeneralFailure;
}

namespace {

// A wait for a file's lock ends at a Ctrl-Break, or a signal that raises one.
bool LockWaitStops() {
    HostGiveTurn(HostTurn::File);
    return CtrlBreakPending();
}

} // namespace

void FilesStartup() {
    SafeWriteInPlaceStopWaiting(LockWaitStops);
    // A file-size limit then fails the write with EFBIG (error 101) instead of killing us, and
    // a pipe whose reader has gone fails it with EPIPE.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    if (!HaveWakeups) {
        struct sigaction action = {};
        action.sa_handler = WakeupHandler;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr); // no SA_RESTART: the blocking call comes back
        sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID; // to this thread, the one that makes the calls
        event.sigev_signo = SIGALRM;
#ifdef sigev_notify_thread_id
        event.sigev_notify_thread_id = gettid(); // the web build's libc names the field
#else
        event._sigev_un._tid = gettid(); // sigev_notify_thread_id, not named by this libc
#endif
        HaveWakeups = timer_create(CLOCK_MONOTONIC, &event, &Wakeups) == 0;
    }
}

void FilesAbandonCreated() {
    for (int slot = 0; slot < kMaxCreated; ++slot)
        if (WriterUsed[slot]) {
            SafeWriteAbandon(&Writers[slot]);
            WriterUsed[slot] = false;
        }
    SafeWriteAbandonAll();
}

const char* FilesLastName() {
    return LastName;
}

const char* FilesLastTextName() {
    return LastTextName;
}

const char* FileCloseLoss() {
    return LastLoss;
}

bool FileNameExists(const char* name) {
    return access(name, F_OK) == 0;
}
