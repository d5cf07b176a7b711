// The safe write's file-system calls on Linux: statx, fallocate, libacl and libattr.
#include "platform/safe_write_fs.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/safe_write.h"

namespace {

// The permission bits of the list's entry of that kind (the owning group, the mask): rwx as 0..7;
// 7 when the list has no such entry.
mode_t EntryBits(acl_t acl, acl_tag_t kind) {
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (acl_get_tag_type(entry, &tag) != 0 || tag != kind) continue;
        if (acl_get_permset(entry, &permissions) != 0) return 0;
        return mode_t((acl_get_perm(permissions, ACL_READ) == 1 ? 4 : 0) |
                      (acl_get_perm(permissions, ACL_WRITE) == 1 ? 2 : 0) |
                      (acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 1 : 0));
    }
    return 7;
}

// Which extended attributes are copied, beside what /etc/xattr.conf says (the access control
// lists are given as lists, above): the user's, whose loss is told; then the others (security,
// trusted), where the process may set them. File capabilities are never copied: the kernel
// removes them from any file written, and new bytes must not gain the old ones'.
int UserAttribute(const char* name, error_context* context) {
    return std::strncmp(name, "user.", 5) == 0 && attr_copy_check_permissions(name, context);
}
int OtherAttribute(const char* name, error_context* context) {
    return std::strncmp(name, "user.", 5) != 0 && std::strcmp(name, "security.capability") != 0 &&
           attr_copy_check_permissions(name, context);
}

} // namespace

uint32_t SafeWriteFsFlagsOf(int folder, const char* leaf) {
    struct statx info;
    int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC | (leaf ? 0 : AT_EMPTY_PATH);
    if (statx(folder, leaf ? leaf : "", flags, 0, &info) != 0) return 0;
    uint64_t known = info.stx_attributes_mask & info.stx_attributes;
    return ((known & STATX_ATTR_APPEND) ? SafeWriteFsAppendOnly : 0) |
           ((known & STATX_ATTR_IMMUTABLE) ? SafeWriteFsImmutable : 0) |
           ((known & STATX_ATTR_MOUNT_ROOT) ? SafeWriteFsMountRoot : 0);
}

int SafeWriteFsReserve(int handle, off_t offset, off_t length) {
    while (fallocate(handle, FALLOC_FL_KEEP_SIZE, offset, length) != 0) {
        if (errno == EINTR) continue;
        return errno == ENOSYS || errno == EOPNOTSUPP ? EOPNOTSUPP : errno;
    }
    return 0;
}

uint8_t SafeWriteFsKeep(int old, bool readable, int fresh, mode_t mode) {
    uint8_t lost = 0;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", old);
    acl_t acl = readable ? acl_get_fd(old) : acl_get_file(path, ACL_TYPE_ACCESS);
    fchmod(fresh, mode);
    if (acl) {
        // Given even when it says no more than the bits, so that a list the new file took from
        // its folder's default goes.
        bool extended = acl_equiv_mode(acl, nullptr) == 1;
        if (acl_set_fd(fresh, acl) != 0 && extended) {
            lost |= SafeWriteLostAccessList;
            // The old bits' group part is the list's mask: the owning group keeps only its own.
            mode_t group = EntryBits(acl, ACL_GROUP_OBJ) & EntryBits(acl, ACL_MASK);
            fchmod(fresh, (mode & ~mode_t(S_IRWXG)) | (group << 3));
        }
        acl_free(acl);
    }
    if (readable) {
        if (attr_copy_fd("", old, "", fresh, UserAttribute, nullptr) != 0)
            lost |= SafeWriteLostAttributes;
        (void)attr_copy_fd("", old, "", fresh, OtherAttribute, nullptr); // where the process may
    }
    return lost;
}
