// Safe write: temporary file in the target's folder, flushed, then put in place in one step.
#include "platform/safe_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/host.h"
#include "platform/safe_write_fs.h"
#include "platform/safe_write_in_place.h"

namespace {

constexpr int kMaxLinks = 40; // the kernel's own limit on links followed in one lookup
constexpr int kMaxTemporaries = 16;

// A named temporary in a folder, to be removed if the program ends before it is put in place.
// Written before the entry is marked used, so that a signal handler sees only whole entries.
struct Temporary {
    volatile std::sig_atomic_t used;
    int folder;
    char name[256];
};
Temporary Temporaries[kMaxTemporaries];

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

int Register(int folder, const char* name) {
    for (int i = 0; i < kMaxTemporaries; ++i)
        if (!Temporaries[i].used) {
            Temporaries[i].folder = folder;
            std::snprintf(Temporaries[i].name, sizeof Temporaries[i].name, "%s", name);
            Temporaries[i].used = 1;
            return i;
        }
    return -1;
}

void Unregister(int* entry) {
    if (*entry >= 0) Temporaries[*entry].used = 0;
    *entry = -1;
}

// ".LEAF.XXXXXX" with six unpredictable letters, cut to fit a file name.
void TemporaryName(char name[256], const char* leaf) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t random[6] = {};
    if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
        uint64_t mixed = uint64_t(getpid()) * 0x9E3779B97F4A7C15ull ^ uint64_t(random[0]);
        for (uint8_t& byte : random) byte = uint8_t(mixed >>= 7);
    }
    char letters[7];
    for (int i = 0; i < 6; ++i) letters[i] = kLetters[random[i] % 62];
    letters[6] = 0;
    std::snprintf(name, 256, ".%.240s.%s", leaf, letters);
}

// Whether the kernel's protected-links rule lets this process follow a link owned by linkOwner
// in folder: always when the rule is off, when the process owns the link, when the folder is not
// sticky and world-writable, or when the folder's owner owns the link too.
bool FollowPermitted(int folder, uid_t linkOwner) {
    int rule = 1; // unknown: the kernel's default
    int setting = open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
    if (setting >= 0) {
        char text[8] = {};
        if (read(setting, text, sizeof text - 1) > 0) rule = std::atoi(text);
        close(setting);
    }
    if (rule == 0 || linkOwner == geteuid()) return true;
    struct stat info;
    if (fstat(folder, &info) != 0) return false;
    if ((info.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
    return info.st_uid == linkOwner;
}

// Splits text into its folder part (opened relative to base, by the kernel) and its last name.
int OpenFolderOf(int base, const char* text, int* folder, char leaf[256]) {
    const char* slash = std::strrchr(text, '/');
    const char* last = slash ? slash + 1 : text;
    if (*last == 0) return EISDIR;
    if (std::strlen(last) > 255) return ENAMETOOLONG;
    std::snprintf(leaf, 256, "%s", last);
    char part[PATH_MAX];
    if (!slash) {
        std::snprintf(part, sizeof part, ".");
    } else if (slash == text) {
        std::snprintf(part, sizeof part, "/");
    } else {
        size_t length = size_t(slash - text);
        if (length >= sizeof part) return ENAMETOOLONG;
        std::memcpy(part, text, length);
        part[length] = 0;
    }
    int opened = openat(base, part, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return errno;
    *folder = opened;
    return 0;
}

void CloseFolder(SafeWrite* write) {
    if (write->folder >= 0) close(write->folder);
    write->folder = -1;
}

bool UnnamedAvailable() {
    static int known = -1;
    if (known < 0) known = access("/proc/self/fd", X_OK) == 0;
    return known == 1;
}

int LinkUnnamed(int handle, int folder, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", handle);
    if (linkat(AT_FDCWD, path, folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    int error = errno;
    if (linkat(handle, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    return error;
}

// The name leads (through a link the kernel follows) to a device, FIFO or socket: opened as the
// kernel found it, through the process's own descriptor of it.
int OpenDevice(SafeWrite* write, int found) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", found);
    int handle = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    int error = errno;
    close(found);
    if (handle < 0) return error;
    write->handle = handle;
    write->way = SafeWriteWay::Device;
    return 0;
}

// Whether the regular file target is the one standard output writes to (a link such as
// /dev/stdout led there): it is then written through that descriptor, at its offset and with its
// flags (a shell's >> appends), and never replaced.
bool IsStandardOutput(const struct stat& target) {
    struct stat out;
    int flags = fcntl(1, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || fstat(1, &out) != 0) return false;
    return out.st_dev == target.st_dev && out.st_ino == target.st_ino;
}

int UseStandardOutput(SafeWrite* write) {
    int handle = fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (handle < 0) return errno;
    write->handle = handle;
    write->way = SafeWriteWay::Device;
    return 0;
}

// Follows the name's links to the name of the file to write, in write->folder and write->leaf.
// *info gets what is there (st_mode 0 when nothing is); a device is opened at once.
int Resolve(SafeWrite* write, struct stat* info) {
    bool checkedByKernel = false;
    dev_t expectDevice = 0;
    ino_t expectInode = 0;
    bool expect = false;
    for (int links = 0;; ++links) {
        if (fstatat(write->folder, write->leaf, info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return errno;
            info->st_mode = 0;
            return 0;
        }
        if (!S_ISLNK(info->st_mode)) break;
        if (write->how == SafeWriteHow::CreateNew) return EEXIST;
        bool newOnly = write->how == SafeWriteHow::CreateNewOrDevice;
        if (links == kMaxLinks) return ELOOP;
        if (!checkedByKernel) {
            // The kernel's own walk, with its rules: protected links, depth, magic links.
            checkedByKernel = true;
            int found = openat(write->folder, write->leaf, O_PATH | O_CLOEXEC);
            if (found < 0 && errno != ENOENT) return errno;
            if (found < 0 && newOnly) return EEXIST; // a dangling link: nothing is made there
            if (found >= 0) {
                struct stat target;
                if (fstat(found, &target) != 0) {
                    int error = errno;
                    close(found);
                    return error;
                }
                if (S_ISDIR(target.st_mode)) {
                    close(found);
                    return EISDIR;
                }
                if (!S_ISREG(target.st_mode)) return OpenDevice(write, found);
                close(found);
                if (IsStandardOutput(target)) return UseStandardOutput(write);
                if (newOnly) return EEXIST;
                expect = true;
                expectDevice = target.st_dev;
                expectInode = target.st_ino;
            }
        }
        // One step by hand, on the link itself, so that the owner checked is that of the text
        // read.
        int link = openat(write->folder, write->leaf, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (link < 0) return errno;
        struct stat linkInfo;
        char text[PATH_MAX];
        ssize_t length = -1;
        if (fstat(link, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
            if (!FollowPermitted(write->folder, linkInfo.st_uid)) {
                close(link);
                return EACCES;
            }
            length = readlinkat(link, "", text, sizeof text - 1);
        }
        close(link);
        if (length < 0) return EAGAIN; // no longer a link: the name changed under us
        text[length] = 0;
        int next = -1;
        int error = OpenFolderOf(write->folder, text, &next, write->leaf);
        if (error != 0) return error;
        CloseFolder(write);
        write->folder = next;
    }
    if (expect && (info->st_dev != expectDevice || info->st_ino != expectInode)) return EAGAIN;
    return 0;
}

// An unnamed temporary, or (unless unnamedOnly) a named one; EOPNOTSUPP when unnamedOnly finds no
// unnamed ones. Opened to read too, so that its bytes can still go in place (PutInPlace's
// EBUSY), and so that a host that keeps files in a store of its own can read them.
int CreateTemporary(SafeWrite* write, bool unnamedOnly) {
    if (UnnamedAvailable()) {
        int handle = openat(write->folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (handle >= 0) {
            write->handle = handle;
            write->way = SafeWriteWay::Unnamed;
            return 0;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    }
    if (unnamedOnly) return EOPNOTSUPP;
    for (int attempt = 0; attempt < 100; ++attempt) {
        TemporaryName(write->temporary, write->leaf);
        int handle = openat(write->folder, write->temporary,
                            O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (handle < 0 && errno == EEXIST) continue;
        if (handle < 0) return errno;
        write->entry = Register(write->folder, write->temporary);
        if (write->entry < 0) {
            unlinkat(write->folder, write->temporary, 0);
            close(handle);
            return EMFILE;
        }
        write->handle = handle;
        write->way = SafeWriteWay::Named;
        return 0;
    }
    return EEXIST;
}

// The existing file itself, opened without emptying it: its bytes change only at Finish.
int OpenInPlace(SafeWrite* write) {
    int handle = openat(write->folder, write->leaf, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) return errno;
    struct stat info;
    if (fstat(handle, &info) != 0 || info.st_dev != write->oldDevice ||
        info.st_ino != write->oldInode) {
        close(handle);
        return EAGAIN;
    }
    write->handle = handle;
    write->way = SafeWriteWay::InPlace;
    return 0;
}

// The file to be replaced, opened to read its access control list and extended attributes later
// (with O_PATH, for the list only, when the process may not read it); the same file that Resolve
// looked at, else EAGAIN.
int OpenOld(SafeWrite* write) {
    int handle = openat(write->folder, write->leaf,
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    write->oldReadable = handle >= 0;
    if (handle < 0 && (errno == EACCES || errno == EPERM))
        handle = openat(write->folder, write->leaf, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // A link or nothing at the name now: it changed since Resolve looked.
    if (handle < 0) return errno == ELOOP || errno == ENOENT ? EAGAIN : errno;
    write->old = handle;
    struct stat info;
    if (fstat(handle, &info) != 0 || info.st_dev != write->oldDevice ||
        info.st_ino != write->oldInode)
        return EAGAIN;
    return 0;
}

int Refuse(SafeWrite* write, SafeWriteWhy why) {
    write->why = why;
    return EPERM;
}

int BeginOnce(SafeWrite* write, const char* path) {
    int error = OpenFolderOf(AT_FDCWD, path, &write->folder, write->leaf);
    if (error != 0) return error;
    struct stat info;
    error = Resolve(write, &info);
    if (error != 0 || write->way == SafeWriteWay::Device) return error;
    bool newOnly =
        write->how == SafeWriteHow::CreateNew || write->how == SafeWriteHow::CreateNewOrDevice;
    if (info.st_mode != 0) {
        bool device = !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
        if (newOnly && !(device && write->how == SafeWriteHow::CreateNewOrDevice)) return EEXIST;
        if (S_ISDIR(info.st_mode)) return EISDIR;
        if (device) {
            // A device or FIFO under the name itself: written in place, as DOS wrote devices.
            int handle =
                openat(write->folder, write->leaf, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
            if (handle < 0) return errno;
            struct stat opened;
            if (fstat(handle, &opened) != 0 || S_ISREG(opened.st_mode)) {
                close(handle);
                return EAGAIN;
            }
            write->handle = handle;
            write->way = SafeWriteWay::Device;
            return 0;
        }
        if (write->how == SafeWriteHow::ReplaceWritable) {
            if ((info.st_mode & 0222) == 0) return EACCES;
            if (faccessat(write->folder, write->leaf, W_OK, 0) != 0) return errno;
        }
        write->haveOld = true;
        write->oldOwner = info.st_uid;
        write->oldGroup = info.st_gid;
        write->oldMode = info.st_mode & 07777;
        write->oldDevice = info.st_dev;
        write->oldInode = info.st_ino;
        error = OpenOld(write);
        if (error != 0) return error;
        uint32_t flags = SafeWriteFsFlagsOf(write->folder, write->leaf);
        // Found before a byte is written: neither a rename nor a write in place could succeed.
        if (flags & (SafeWriteFsAppendOnly | SafeWriteFsImmutable))
            return Refuse(write, SafeWriteWhy::FileLocked);
        // A file mounted over its name (a bind mount): no rename can replace it.
        if (flags & SafeWriteFsMountRoot) return OpenInPlace(write);
    }
    uint32_t folder = SafeWriteFsFlagsOf(write->folder, nullptr);
    if (folder & SafeWriteFsImmutable) {
        if (write->haveOld) return OpenInPlace(write);
        return Refuse(write, SafeWriteWhy::FolderImmutable);
    }
    if (folder & SafeWriteFsAppendOnly) {
        // FIDELITY 55: a folder that is append-only keeps every name made in it: a file there is
        // never replaced (the rename would take a name away, and the temporary's name would stay
        // for good), and a new file is only ever made at its own name, by an unnamed temporary.
        if (write->haveOld) return Refuse(write, SafeWriteWhy::FolderAppendOnly);
        write->linkAtName = true;
        error = CreateTemporary(write, true);
        return error == EOPNOTSUPP ? Refuse(write, SafeWriteWhy::NoUnnamedInFolder) : error;
    }
    error = CreateTemporary(write, false);
    if ((error == EACCES || error == EPERM) && write->haveOld) return OpenInPlace(write);
    return error;
}

void Reset(SafeWrite* write, SafeWriteHow how) {
    write->way = SafeWriteWay::Closed;
    write->how = how;
    write->handle = -1;
    write->folder = -1;
    write->error = 0;
    write->haveOld = false;
    write->old = -1;
    write->oldReadable = false;
    write->linkAtName = false;
    write->why = SafeWriteWhy::None;
    write->lost = 0;
    write->entry = -1;
    write->leaf[0] = 0;
    write->temporary[0] = 0;
    write->buffer = nullptr;
    write->length = write->capacity = 0;
}

void Release(SafeWrite* write) {
    if (write->handle >= 0) close(write->handle);
    write->handle = -1;
    if (write->old >= 0) close(write->old);
    write->old = -1;
    CloseFolder(write);
    std::free(write->buffer);
    write->buffer = nullptr;
    write->way = SafeWriteWay::Closed;
}

// The replaced file's permission bits, access control list and extended attributes and, where the
// process may, its owner and group; the set-id bits go when the owner or group cannot be kept.
void KeepOwnerAndAccess(SafeWrite* write) {
    mode_t mode = 0666 & ~CreationMask();
    if (!write->haveOld) {
        fchmod(write->handle, mode);
        return;
    }
    mode = write->oldMode;
    if (fchown(write->handle, write->oldOwner, write->oldGroup) != 0 &&
        fchown(write->handle, uid_t(-1), write->oldGroup) != 0) {
        // Neither could be kept: the check below drops both set-id bits.
    }
    struct stat now;
    if (fstat(write->handle, &now) != 0 || now.st_uid != write->oldOwner)
        mode &= ~(S_ISUID | S_ISGID);
    else if (now.st_gid != write->oldGroup)
        mode &= ~S_ISGID;
    write->lost = SafeWriteFsKeep(write->old, write->oldReadable, write->handle, mode);
}

// The temporary's bytes written into the target where it stands after all, when no rename can
// replace it (EBUSY: a file mounted over its name, found only at the rename).
int InPlaceAfterAll(SafeWrite* write) {
    struct stat info;
    if (fstat(write->handle, &info) != 0) return errno;
    size_t length = size_t(info.st_size);
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    if (!bytes) return ENOMEM;
    size_t done = 0;
    while (done < length) {
        ssize_t got = pread(write->handle, bytes + done, length - done, off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    int error = done == length ? 0 : EIO;
    int target = error == 0 ? openat(write->folder, write->leaf,
                                     O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY)
                            : -1;
    if (error == 0 && target < 0) error = errno;
    struct stat found;
    if (error == 0 && (fstat(target, &found) != 0 || found.st_dev != write->oldDevice ||
                       found.st_ino != write->oldInode))
        error = EBUSY;
    if (error == 0) error = SafeWriteInPlace(target, bytes, length);
    if (target >= 0) close(target);
    std::free(bytes);
    return error;
}

int WriteFully(int handle, const uint8_t* bytes, size_t count, size_t* done) {
    *done = 0;
    while (*done < count) {
        ssize_t put = ::write(handle, bytes + *done, count - *done);
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        *done += size_t(put);
    }
    return 0;
}

// Puts the flushed temporary in place under write->leaf.
int PutInPlace(SafeWrite* write) {
    bool never =
        write->how == SafeWriteHow::CreateNew || write->how == SafeWriteHow::CreateNewOrDevice;
    if (write->way == SafeWriteWay::Unnamed) {
        if (never) return LinkUnnamed(write->handle, write->folder, write->leaf);
        if (write->linkAtName) {
            // An append-only folder: a name that appeared meanwhile cannot be replaced there.
            int error = LinkUnnamed(write->handle, write->folder, write->leaf);
            return error == EEXIST ? Refuse(write, SafeWriteWhy::FolderAppendOnly) : error;
        }
        // Linked in under a name of its own, then renamed: a kill between the two leaves that
        // complete file, and only then.
        for (int attempt = 0;; ++attempt) {
            TemporaryName(write->temporary, write->leaf);
            write->entry = Register(write->folder, write->temporary);
            int error = LinkUnnamed(write->handle, write->folder, write->temporary);
            if (error == 0) break;
            Unregister(&write->entry);
            if (error != EEXIST || attempt == 100) return error;
        }
    }
    int error = 0;
    if (!never) {
        if (renameat(write->folder, write->temporary, write->folder, write->leaf) != 0)
            error = errno;
    } else {
#ifdef RENAME_NOREPLACE
        if (renameat2(write->folder, write->temporary, write->folder, write->leaf,
                      RENAME_NOREPLACE) != 0)
            error = errno;
        if (error == EINVAL || error == ENOSYS) { // a file system without it: link, never replace
            error = linkat(write->folder, write->temporary, write->folder, write->leaf, 0) == 0
                        ? 0
                        : errno;
            if (error == 0) unlinkat(write->folder, write->temporary, 0);
        }
#else
        // The web build: no renameat2 in its libc and no hard links in its file systems, but
        // one thread, and nothing else runs between the look and the rename, so they cannot
        // race (the page's other tabs reach this folder only through that same thread).
        if (faccessat(write->folder, write->leaf, F_OK, AT_SYMLINK_NOFOLLOW) == 0)
            error = EEXIST;
        else if (renameat(write->folder, write->temporary, write->folder, write->leaf) != 0)
            error = errno;
#endif
    }
    if (error != 0) unlinkat(write->folder, write->temporary, 0);
    Unregister(&write->entry);
    return error;
}

} // namespace

int SafeWriteBegin(SafeWrite* write, const char* path, SafeWriteHow how) {
    CreationMask();
    for (int attempt = 0;; ++attempt) {
        Reset(write, how);
        int error = BeginOnce(write, path);
        if (error == 0) return 0;
        SafeWriteAbandon(write);
        // EAGAIN: the name changed while it was looked at; looked at again a few times.
        if (error != EAGAIN) return error;
        if (attempt == 8) return EACCES;
    }
}

int SafeWriteData(SafeWrite* write, const void* bytes, size_t count, size_t* done) {
    *done = 0;
    if (write->way == SafeWriteWay::Closed) return EBADF;
    if (write->way == SafeWriteWay::InPlace) {
        if (write->length + count > write->capacity) {
            size_t capacity = write->capacity ? write->capacity : 8192;
            while (capacity < write->length + count) capacity *= 2;
            uint8_t* grown = static_cast<uint8_t*>(std::realloc(write->buffer, capacity));
            if (!grown) {
                if (write->error == 0) write->error = ENOMEM;
                return ENOMEM;
            }
            write->buffer = grown;
            write->capacity = capacity;
        }
        if (count > 0) std::memcpy(write->buffer + write->length, bytes, count);
        write->length += count;
        *done = count;
        return 0;
    }
    int error = WriteFully(write->handle, static_cast<const uint8_t*>(bytes), count, done);
    if (error != 0 && error != EINTR && write->error == 0) write->error = error;
    return error;
}

int SafeWriteAll(SafeWrite* write, const void* bytes, size_t count) {
    const uint8_t* next = static_cast<const uint8_t*>(bytes);
    for (;;) {
        size_t done = 0;
        int error = SafeWriteData(write, next, count, &done);
        next += done;
        count -= done;
        if (error != EINTR) return error;
    }
}

int SafeWriteFinish(SafeWrite* write) {
    int error = write->error;
    if (write->way == SafeWriteWay::Closed) return EBADF;
    if (error == 0 && write->way == SafeWriteWay::Device) {
        int handle = write->handle;
        write->handle = -1;
        if (close(handle) != 0) error = errno;
    } else if (error == 0 && write->way == SafeWriteWay::InPlace) {
        // Files written in place (in a folder that takes no new files, or mounted over their
        // names) are never in a host's own store (HostKeepFile), whose folder takes new files:
        // the disk alone keeps them.
        error = SafeWriteInPlace(write->handle, write->buffer, write->length);
    } else if (error == 0) {
        KeepOwnerAndAccess(write);
        if (fsync(write->handle) != 0) error = errno;
        // Where the host keeps files beyond this process (the web page's browser storage), they
        // are saved only once it has kept them: a failure leaves the target as it was.
        if (error == 0)
            error = HostKeepFile(write->folder, write->leaf, write->handle,
                                 write->how == SafeWriteHow::CreateNew);
        if (error == 0) error = PutInPlace(write);
        if (error == EBUSY && write->haveOld) {
            write->lost = 0; // the file itself keeps everything
            error = InPlaceAfterAll(write);
        }
        if (error == 0) {
            // The folder's entry is made durable as well, where the folder can be read.
            int folder = openat(write->folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder >= 0) {
                fsync(folder);
                close(folder);
            }
        }
    }
    if (error != 0) {
        write->lost = 0; // nothing was replaced
        SafeWriteAbandon(write);
        return error;
    }
    Release(write);
    return 0;
}

void SafeWriteAbandon(SafeWrite* write) {
    if (write->way == SafeWriteWay::Named && write->entry >= 0)
        unlinkat(write->folder, write->temporary, 0);
    Unregister(&write->entry);
    Release(write);
}

const char* SafeWriteWhyText(SafeWriteWhy why) {
    switch (why) {
    case SafeWriteWhy::None:
        break;
    case SafeWriteWhy::FolderAppendOnly:
        return "its folder is append-only (chattr +a), so no file in it can be replaced";
    case SafeWriteWhy::NoUnnamedInFolder:
        return "its folder is append-only (chattr +a), and a temporary file there could never be "
               "removed again";
    case SafeWriteWhy::FolderImmutable:
        return "its folder is immutable (chattr +i), so nothing can be made in it";
    case SafeWriteWhy::FileLocked:
        return "it is immutable or append-only (chattr +i or +a), so it cannot be rewritten";
    }
    return nullptr;
}

const char* SafeWriteLossText(uint8_t lost) {
    switch (lost & (SafeWriteLostAccessList | SafeWriteLostAttributes)) {
    case SafeWriteLostAccessList:
        return "its access control list";
    case SafeWriteLostAttributes:
        return "its extended attributes";
    case SafeWriteLostAccessList | SafeWriteLostAttributes:
        return "its access control list and extended attributes";
    default:
        return nullptr;
    }
}

void SafeWriteAbandonAll() {
    for (Temporary& temporary : Temporaries)
        if (temporary.used) {
            unlinkat(temporary.folder, temporary.name, 0);
            temporary.used = 0;
        }
}

namespace {

void RemoveAndDie(int signal) {
    for (Temporary& temporary : Temporaries)
        if (temporary.used) unlinkat(temporary.folder, temporary.name, 0);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void SafeWriteRemoveTemporariesOnSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction action = {};
        action.sa_handler = RemoveAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}
