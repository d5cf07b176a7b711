// The tests' own small file systems, on loop devices or tmpfs.
#include "tests/safe_write/volumes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tests/support/run_program.h"

const VolumeRow kVolumeRows[5] = {
    {VolumeKind::Ext4, "ext4, 1 KiB blocks", true, true},
    {VolumeKind::Ext4Big, "ext4, 4 KiB blocks", true, true},
    {VolumeKind::Ext2, "ext2", true, true},
    {VolumeKind::ExFat, "exFAT (FUSE)", false, false},
    {VolumeKind::Tmpfs, "tmpfs", true, false},
};

namespace {

// True only when the tool exits with 0. A failure is recorded but does not stop the test, so
// callers must check the result before going on. The out string is filled even when the tool
// fails.
bool Run(const std::string& tool, const std::vector<std::string>& args,
         std::string* out = nullptr) {
    ProgramRun run = RunProgram(Tool(tool), args, "");
    if (out) *out = run.out;
    if (run.exitCode != 0) ADD_FAILURE() << tool << " failed (" << run.exitCode << "): " << run.err;
    return run.exitCode == 0;
}

} // namespace

// Returns the first executable match in folder order. When there is none, the failure is recorded
// and /bin/false stands in, so a caller that runs the result gets a nonzero exit code instead of
// an empty path.
std::string Tool(const std::string& name) {
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"})
        if (access((folder + name).c_str(), X_OK) == 0) return folder + name;
    ADD_FAILURE() << name << " is missing: bash .ci/install-deps --for-tests installs it";
    return "/bin/false";
}

// A constructor has no result to return, so a step that fails records a test failure and leaves
// early, before the mount. The destructor then undoes only what was reached, going by mounted and
// loop.
Volume::Volume(VolumeKind what, int kilobytes) : kind(what) {
    base = MakeTempDir("volume");
    chmod(base.c_str(), 0755); // other users reach the volume
    dir = base + "/mnt";
    mkdir(dir.c_str(), 0755);
    if (kind == VolumeKind::Tmpfs) {
        std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted) ADD_FAILURE() << "mount -t tmpfs: " << std::strerror(errno);
        return;
    }
    std::string image = base + "/image";
    int made = open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The widening comes before the multiplication: 2097152 kilobytes times 1024 is 2^31, one more
    // than a 32-bit int holds.
    bool sized = made >= 0 && ftruncate(made, off_t(kilobytes) * 1024) == 0;
    if (made >= 0) close(made);
    if (!sized) {
        ADD_FAILURE() << "cannot make " << image << ": " << std::strerror(errno);
        return;
    }
    bool formatted = false;
    switch (kind) {
    case VolumeKind::Ext4:
        // The target is a plain file, not a block device; -F makes mkfs accept it without asking.
        formatted = Run("mkfs.ext4", {"-q", "-F", "-b", "1024", image});
        break;
    case VolumeKind::Ext4Big:
        formatted = Run("mkfs.ext4", {"-q", "-F", "-b", "4096", image});
        break;
    case VolumeKind::Ext2:
        formatted = Run("mkfs.ext2", {"-q", "-F", "-b", "1024", image});
        break;
    case VolumeKind::ExFat:
        formatted = Run("mkfs.exfat", {image});
        break;
    case VolumeKind::Tmpfs:
        break;
    }
    // losetup takes the first free device and prints its name with a newline, which is trimmed
    // below since the name is passed on as an argument. An image that was not formatted is never
    // attached, so loop stays empty.
    if (!formatted || !Run("losetup", {"-f", "--show", image}, &loop)) return;
    while (!loop.empty() && (loop.back() == '\n' || loop.back() == ' ')) loop.pop_back();
    if (kind == VolumeKind::ExFat) {
        // The kernel has no exFAT or vfat of its own here: FUSE, which every user may reach
        // (allow_other), its permission bits checked by the kernel: folders root's 0755, files
        // 0777, as such a volume shows them.
        mounted = Run(
            "mount.exfat-fuse",
            {"-o", "allow_other,default_permissions,uid=0,gid=0,dmask=0022,fmask=0000", loop, dir});
        return;
    }
    const char* type = kind == VolumeKind::Ext2 ? "ext2" : "ext4";
    mounted = mount(loop.c_str(), dir.c_str(), type, 0, nullptr) == 0;
    if (!mounted)
        ADD_FAILURE() << "mount -t " << type << " " << loop << ": " << std::strerror(errno);
}

// Undoes the constructor in reverse: the mount, the loop device, the image, then the folders, the
// inner one first because rmdir takes only empty ones. The lazy unmount is the fallback for a
// volume still in use.
Volume::~Volume() {
    if (mounted && umount2(dir.c_str(), 0) != 0) umount2(dir.c_str(), MNT_DETACH);
    // A FUSE server still holding the device lets it go when it ends: detached then.
    if (!loop.empty()) RunProgram(Tool("losetup"), {"-d", loop}, "");
    unlink((base + "/image").c_str());
    rmdir(dir.c_str());
    rmdir(base.c_str());
}

// Mode 0755 lets only the owner create files inside. A name that already exists counts as a
// failure, though the path is still returned.
std::string ClosedFolder(const Volume& volume, const std::string& name) {
    std::string folder = volume.dir + "/" + name;
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0) << folder << ": " << std::strerror(errno);
    return folder;
}

// Leaves its file, named filler, in dir to hold the space. The fatal assertion needs a void
// function and ends only this one, not the calling test.
void FillVolume(const std::string& dir) {
    int filler = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(filler, 0) << std::strerror(errno);
    std::vector<char> block(65536, 'f');
    // Until a whole pass adds nothing: a flush can give back room reserved for later writes.
    for (bool grew = true; grew;) {
        grew = false;
        // A short write still counts as progress, so each size repeats until a write fails or adds
        // nothing. The smaller sizes then use up room where a larger write was refused.
        for (size_t size : {size_t(65536), size_t(1024), size_t(1)})
            while (write(filler, block.data(), size) > 0) grew = true;
        fsync(filler);
    }
    close(filler);
}
