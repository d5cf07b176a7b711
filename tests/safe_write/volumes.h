// Small file systems that the tests make for themselves, as users save to them: ext4 (1 KiB and
// 4 KiB blocks), ext2 (no fallocate), exFAT through FUSE (no fallocate, no unnamed temporaries,
// no hard links, no owners; the FAT family this kernel has) and tmpfs. Each lives on a loop
// device over an image in a folder of its own (losetup -f), or is a tmpfs, mounted on a fresh
// folder and always unmounted and detached again, so that test runs at the same moment on the
// machine never meet. Run as root, as CI does.
#pragma once

#include <sys/types.h>

#include <string>

enum class VolumeKind { Ext4, Ext4Big, Ext2, ExFat, Tmpfs };

struct VolumeRow {
    VolumeKind kind;
    const char* what;
    bool owners;     // keeps owners and permission bits (exFAT shows its mount's for every file)
    bool attributes; // takes access control lists and user.* attributes
};
extern const VolumeRow kVolumeRows[5];

// A mounted volume of about kilobytes (the image's size): made by the constructor, which fails
// the test when it cannot; taken down by the destructor (its image removed too).
struct Volume {
    explicit Volume(VolumeKind kind, int kilobytes = 4096);
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    VolumeKind kind;
    bool mounted = false;
    std::string base; // the test's folder: the image and the mount point
    std::string dir;  // where the volume is mounted
    std::string loop; // the loop device, empty for tmpfs
};

// A folder of the volume that only root may add names to (0755, root's), for writes in place by
// another user.
std::string ClosedFolder(const Volume& volume, const std::string& name);

// Fills the volume to its last byte (as root, its reserved blocks too) with a file "filler" in
// dir.
void FillVolume(const std::string& dir);

// The first of the tools names found in /usr/sbin, /sbin, /usr/bin or /bin, for the tests to
// run (mkfs.ext4, losetup, ...); fails the test when there is none.
std::string Tool(const std::string& name);
