// What the safe write (safe_write.h) asks of the file system beyond POSIX: a file's or folder's
// attributes (append-only, immutable, a mount's root), room reserved without writing, and the
// access control list and extended attributes a replaced file keeps. Linux's own calls and
// Debian's libacl and libattr (safe_write_fs.cpp); the web build's file system has none of
// them (safe_write_fs_web.cpp). State: none.
#pragma once

#include <sys/types.h>

#include <cstdint>

constexpr uint32_t SafeWriteFsAppendOnly = 1;
constexpr uint32_t SafeWriteFsImmutable = 2;
constexpr uint32_t SafeWriteFsMountRoot = 4; // something is mounted over the name (a bind mount)

// The flags of leaf in folder, or of folder itself when leaf is nullptr; 0 when unknown.
uint32_t SafeWriteFsFlagsOf(int folder, const char* leaf);

// Reserves length bytes from offset without changing the file's size: 0, EOPNOTSUPP where the
// file system cannot reserve room, or the errno of the failure (ENOSPC, EFBIG, EDQUOT), after
// which room may be partly reserved beyond the end, and the caller cuts the file back.
int SafeWriteFsReserve(int handle, off_t offset, off_t length);

// Gives fresh the permission bits mode, then the access control list and extended attributes of
// old (a descriptor opened to read, or with O_PATH when readable is false, which keeps the list
// only). Where the list cannot be given, the group's bits become what old's owning group had.
// Returns the SafeWriteLoss bits (safe_write.h) of what could not be given.
uint8_t SafeWriteFsKeep(int old, bool readable, int fresh, mode_t mode);
