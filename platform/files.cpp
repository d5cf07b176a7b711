// Files: the DOS file services over the host file system, with DOS error numbers.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/model.h"

namespace {

constexpr int kNameLength = 79;

// The files made by FileCreate and not yet closed: their temporary names, so that a program
// end without a close removes them, and whether a write into them failed.
constexpr int kMaxCreated = 16;
struct CreatedFile {
    bool used;
    bool failed;
    int handle;
    char temporaryName[PATH_MAX + 16];
    char target[PATH_MAX]; // the file the temporary replaces at the close (links resolved)
};
CreatedFile Created[kMaxCreated];

mode_t CreationMask() {
    static bool known;
    static mode_t mask;
    if (!known) {
        mask = umask(0);
        umask(mask);
        known = true;
    }
    return mask;
}

void CopyName(char destination[80], const char* name) {
    size_t length = std::strlen(name);
    if (length > kNameLength) length = kNameLength;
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
        return DosAccessDenied;
    default:
        return DosGeneralFailure;
    }
}

uint16_t WriteError(int error) {
    return error == EIO ? DosGeneralFailure : DosDiskWriteError;
}

uint16_t ReadError(int error) {
    if (error == EISDIR) return DosAccessDenied;
    return DosGeneralFailure;
}

// A file whose write permission bits are all clear carries the DOS read-only attribute, even
// for root, whom the kernel would let write it.
bool MarkedReadOnly(const char* name) {
    struct stat info;
    return stat(name, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

CreatedFile* FindCreated(int handle) {
    for (CreatedFile& entry : Created)
        if (entry.used && entry.handle == handle) return &entry;
    return nullptr;
}

void ForgetCreated(CreatedFile* entry, bool removeTemporary) {
    if (removeTemporary) unlink(entry->temporaryName);
    entry->used = false;
}

} // namespace

uint16_t FileOpen(DosFile* file, const char* name) {
    HostGiveTurn(HostTurn::File);
    file->handle = -1;
    file->created = false;
    file->temporaryName[0] = 0;
    CopyName(file->name, name);
    if (file->name[0] == 0) return DosFileNotFound;
    if (MarkedReadOnly(file->name)) return DosAccessDenied;
    int handle = open(file->name, O_RDWR | O_CLOEXEC);
    if (handle < 0) return OpenError(errno, file->name);
    file->handle = handle;
    return 0;
}

uint16_t FileCreate(DosFile* file, const char* name) {
    HostGiveTurn(HostTurn::File);
    file->handle = -1;
    file->created = false;
    file->temporaryName[0] = 0;
    CopyName(file->name, name);
    if (file->name[0] == 0) return DosFileNotFound;

    // A file a user could not write in place is not replaced behind their back.
    struct stat existing;
    bool exists = stat(file->name, &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode) || MarkedReadOnly(file->name)) return DosAccessDenied;
        if (access(file->name, W_OK) != 0) return OpenError(errno, file->name);
    } else if (errno != ENOENT) {
        return OpenError(errno, file->name);
    } else if (FolderMissing(file->name)) {
        return DosPathNotFound;
    }

    // A device or a pipe (/dev/null, say) is written in place, as DOS wrote its devices.
    if (exists && !S_ISREG(existing.st_mode)) {
        int handle = open(file->name, O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (handle < 0) return OpenError(errno, file->name);
        file->handle = handle;
        return 0;
    }

    CreatedFile* entry = nullptr;
    for (CreatedFile& candidate : Created)
        if (!candidate.used) {
            entry = &candidate;
            break;
        }
    if (!entry) return DosTooManyOpenFiles;

    // The new bytes go to a temporary file beside the target (the file a link names, so that
    // the link stays): a failed save never loses the file it would have replaced, which the
    // DOS create emptied at once.
    std::snprintf(entry->target, sizeof entry->target, "%s", file->name);
    if (exists && !realpath(file->name, entry->target))
        std::snprintf(entry->target, sizeof entry->target, "%s", file->name);
    const char* slash = std::strrchr(entry->target, '/');
    int folderLength = slash ? int(slash - entry->target) + 1 : 0;
    std::snprintf(entry->temporaryName, sizeof entry->temporaryName, "%.*s.%s.XXXXXX", folderLength,
                  entry->target, entry->target + folderLength);
    int handle = mkostemp(entry->temporaryName, O_CLOEXEC);
    if (handle < 0 && exists && errno == EACCES) {
        // A writable file in a folder that takes no new files: emptied and written in place,
        // as DOS did, without the temporary.
        handle = open(file->name, O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (handle < 0) return OpenError(errno, file->name);
        file->handle = handle;
        return 0;
    }
    if (handle < 0) return OpenError(errno, file->name);
    mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CreationMask());
    fchmod(handle, mode);

    entry->used = true;
    entry->failed = false;
    entry->handle = handle;
    // The caller's copy of the temporary name is for show only; the table keeps the whole name.
    size_t shown = std::strlen(entry->temporaryName);
    if (shown >= sizeof file->temporaryName) shown = sizeof file->temporaryName - 1;
    std::memcpy(file->temporaryName, entry->temporaryName, shown);
    file->temporaryName[shown] = 0;
    file->handle = handle;
    file->created = true;
    return 0;
}

uint16_t FileRead(DosFile* file, void* buffer, uint32_t count) {
    HostGiveTurn(HostTurn::File);
    if (file->handle < 0) return DosFileNotOpen;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t got = read(file->handle, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadError(errno);
        }
        if (got == 0) return DosDiskReadError;
        done += uint32_t(got);
    }
    return 0;
}

uint16_t FileWrite(DosFile* file, const void* buffer, uint32_t count) {
    HostGiveTurn(HostTurn::File);
    if (file->handle < 0) return DosFileNotOpen;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    uint16_t result = 0;
    while (done < count) {
        ssize_t put = write(file->handle, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            result = WriteError(errno);
            break;
        }
        if (put == 0) {
            result = DosDiskWriteError;
            break;
        }
        done += uint32_t(put);
    }
    if (result != 0) {
        CreatedFile* entry = FindCreated(file->handle);
        if (entry) entry->failed = true;
    }
    return result;
}

uint16_t FileClose(DosFile* file) {
    HostGiveTurn(HostTurn::File);
    if (file->handle < 0) return DosFileNotOpen;
    int handle = file->handle;
    file->handle = -1;
    CreatedFile* entry = file->created ? FindCreated(handle) : nullptr;
    if (!entry) return close(handle) == 0 ? 0 : DosGeneralFailure;

    uint16_t result = 0;
    if (entry->failed) result = DosDiskWriteError;
    if (result == 0 && fsync(handle) != 0) result = WriteError(errno);
    if (close(handle) != 0 && result == 0) result = WriteError(errno);
    if (result == 0 && rename(entry->temporaryName, entry->target) != 0)
        result = OpenError(errno, file->name);
    ForgetCreated(entry, result != 0);
    file->created = false;
    return result;
}

uint16_t TextOpen(TextFile* file, const char* name) {
    HostGiveTurn(HostTurn::File);
    file->handle = -1;
    file->length = file->position = 0;
    file->atEnd = false;
    char cut[80];
    CopyName(cut, name);
    if (cut[0] == 0) return DosFileNotFound;
    int handle = open(cut, O_RDONLY | O_CLOEXEC);
    if (handle < 0) return OpenError(errno, cut);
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
    if (file->handle < 0) return DosFileNotOpen;
    if (file->position >= file->length && !file->atEnd) {
        HostGiveTurn(HostTurn::File);
        ssize_t got;
        do {
            got = read(file->handle, file->buffer, sizeof file->buffer);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return ReadError(errno);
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
    if (file->handle < 0) return DosFileNotOpen;
    int handle = file->handle;
    file->handle = -1;
    return close(handle) == 0 ? 0 : DosGeneralFailure;
}

void FilesStartup() {
    // A file-size limit then fails the write with EFBIG (error 101) instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    CreationMask();
}

void FilesAbandonCreated() {
    for (CreatedFile& entry : Created)
        if (entry.used) {
            close(entry.handle);
            ForgetCreated(&entry, true);
        }
}
