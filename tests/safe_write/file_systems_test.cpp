// The safe write on the file systems people save to (volumes.h): a Save and a facetool --force
// written in place (another user's file in a folder that takes no new files) with room and
// without, and a replacing Save, on each; then what only some of them have: an append-only
// folder, access control lists and extended attributes, a bind-mounted file.
#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/acl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/safe_write/volumes.h"
#include "tests/safe_write/write_targets.h"
#include "tests/support/run_program.h"

namespace {

const std::vector<uint8_t> kOld = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's', ',', ' ',
                                   't', 'w', 'e', 'n', 't', 'y', '-', 'o', 'n', 'e'};

std::vector<uint8_t> Face(int width, int height, int seed) {
    std::vector<uint8_t> face{uint8_t(width), uint8_t(height)};
    for (int i = 0; i < width * height; ++i) face.push_back(uint8_t(1 + (i * 37 + seed) % 251));
    return face;
}

// A face and a palette that any user may read, in folder.
void WriteInputs(const std::string& folder) {
    WriteFileBytes(folder + "/in.fac", Face(80, 80, 3));
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 7 % 64);
    WriteFileBytes(folder + "/x.col", palette);
    chmod((folder + "/in.fac").c_str(), 0644);
    chmod((folder + "/x.col").c_str(), 0644);
}

std::vector<std::string> ExportArgs(const std::string& inputs, const std::string& out, int scale) {
    return {"export", inputs + "/in.fac", "--palette", inputs + "/x.col",    "-o",
            out,      "--force",          "--scale",   std::to_string(scale)};
}

// facetool as uid, in dir: its exit code, and what it said in *said.
int Facetool(uid_t uid, const std::vector<std::string>& args, const std::string& dir,
             std::string* said) {
    std::string out = MakeTempDir("facetool-said") + "/said";
    int code = WaitForExit(StartProgramAs(uid, FACETOOL_PATH, args, dir, out));
    std::vector<uint8_t> text = ReadFileBytes(out);
    *said = std::string(text.begin(), text.end());
    return code;
}

// What facetool export writes at that scale, from a run onto a name nothing holds.
std::vector<uint8_t> ExportBytes(const std::string& inputs, int scale) {
    std::string clean = MakeTempDir("export-clean");
    std::string said;
    EXPECT_EQ(Facetool(0, ExportArgs(inputs, clean + "/out.png", scale), clean, &said), 0) << said;
    return ReadFileBytes(clean + "/out.png");
}

// A file of old bytes that nobody owns (where the file system keeps owners), in folder.
void OldFileOfNobody(const std::string& path, const VolumeRow& row) {
    WriteFileBytes(path, kOld);
    if (row.owners) {
        EXPECT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
        EXPECT_EQ(chmod(path.c_str(), 0644), 0);
    }
}

ino_t InodeOf(const std::string& path) {
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

int Lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

void SetFlags(const std::string& path, int flags) {
    int handle = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(handle, 0) << path;
    EXPECT_EQ(ioctl(handle, FS_IOC_SETFLAGS, &flags), 0) << std::strerror(errno);
    close(handle);
}

} // namespace

// On each file system: in place with room (the bytes go where they stand), a replacing Save,
// then, on the volume filled to its last byte, in place without room: error 101 (facetool: 1 and
// one line), the old file byte for byte and size for size, nothing else left in the folder.
TEST(FileSystems, InPlaceAndReplacingWritesOnEachFileSystem) {
    for (const VolumeRow& row : kVolumeRows) {
        SCOPED_TRACE(row.what);
        Volume volume(row.kind, row.kind == VolumeKind::Ext4Big ? 16384 : 4096);
        ASSERT_TRUE(volume.mounted);
        WriteInputs(volume.dir);
        std::vector<uint8_t> png = ExportBytes(volume.dir, 2);
        std::string closed = ClosedFolder(volume, "closed");
        std::string face = closed + "/face.fac", picture = closed + "/face.png";
        OldFileOfNobody(face, row);
        OldFileOfNobody(picture, row);
        ino_t faceInode = InodeOf(face), pictureInode = InodeOf(picture);

        // In place, with room: longer, then shorter again.
        std::vector<uint8_t> longer = Face(80, 80, 1), shorter = Face(3, 2, 2);
        EXPECT_EQ(SaveAs(kNobody, face, longer), 0);
        EXPECT_EQ(ReadFileBytes(face), longer);
        EXPECT_EQ(SaveAs(kNobody, face, shorter), 0);
        EXPECT_EQ(ReadFileBytes(face), shorter);
        std::string said;
        EXPECT_EQ(Facetool(kNobody, ExportArgs(volume.dir, "face.png", 2), closed, &said), 0)
            << said;
        EXPECT_EQ(ReadFileBytes(picture), png);
        EXPECT_EQ(InodeOf(face), faceInode);
        EXPECT_EQ(InodeOf(picture), pictureInode);
        EXPECT_EQ(TakeSnapshot(closed).size(), 2u);

        // Replacing, where root may make files.
        std::string open = volume.dir + "/open.fac";
        WriteFileBytes(open, kOld);
        EXPECT_EQ(SaveAs(0, open, longer), 0);
        EXPECT_EQ(ReadFileBytes(open), longer);

        // In place, without room.
        WriteFileBytes(face, kOld);
        WriteFileBytes(picture, kOld);
        Snapshot before = TakeSnapshot(closed);
        FillVolume(volume.dir);
        EXPECT_EQ(SaveAs(kNobody, face, longer), 101);
        // 20 KB: more than the old file's block.
        EXPECT_EQ(Facetool(kNobody, ExportArgs(volume.dir, "face.png", 16), closed, &said), 1);
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find("face.png"), std::string::npos) << said;
        EXPECT_EQ(ReadFileBytes(face), kOld);
        EXPECT_EQ(ReadFileBytes(picture), kOld);
        EXPECT_EQ(TakeSnapshot(closed), before);
        // A shorter face still fits where the old bytes were.
        EXPECT_EQ(SaveAs(kNobody, face, shorter), 0);
        EXPECT_EQ(ReadFileBytes(face), shorter);
    }
}

// An append-only folder (chattr +a) keeps every name made in it, so a temporary name would stay
// for good: a file there is never replaced (error 005, or facetool's 1, with the reason), a new
// file is made only when an unnamed temporary can be linked in at its name, and no attempt,
// however often repeated, leaves anything behind.
TEST(FileSystems, AnAppendOnlyOrImmutableFolderGetsNoNameItCannotLose) {
    Volume volume(VolumeKind::Ext4);
    ASSERT_TRUE(volume.mounted);
    WriteInputs(volume.dir);
    std::string folder = volume.dir + "/kept";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFileBytes(folder + "/face.fac", kOld);
    WriteFileBytes(folder + "/face.png", kOld);
    SetFlags(folder, FS_APPEND_FL);
    Snapshot before = TakeSnapshot(folder);
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (const char* refuse : {"", "tmpfile"}) {
            SCOPED_TRACE(std::string("attempt ") + std::to_string(attempt) + " " + refuse);
            EditorSave save = RunEditorSave(folder, "face.fac", Face(4, 4, 1), refuse);
            EXPECT_EQ(save.prompt, "Save failed: error 005, access denied");
            EXPECT_NE(save.err.find("append-only"), std::string::npos) << save.err;
            std::string said;
            EXPECT_EQ(Facetool(0, ExportArgs(volume.dir, "face.png", 1), folder, &said), 1);
            EXPECT_EQ(Lines(said), 1) << said;
            EXPECT_NE(said.find("append-only"), std::string::npos) << said;
            EXPECT_EQ(TakeSnapshot(folder), before);
        }
    }
    // A new name: made, from an unnamed temporary linked in there; refused where only a named
    // temporary is possible.
    EditorSave refused = RunEditorSave(folder, "named.fac", Face(4, 4, 1), "tmpfile");
    EXPECT_EQ(refused.prompt, "Save failed: error 005, access denied");
    EXPECT_NE(refused.err.find("could never be removed again"), std::string::npos) << refused.err;
    EXPECT_EQ(TakeSnapshot(folder), before);
    EditorSave made = RunEditorSave(folder, "new.fac", Face(4, 4, 1));
    EXPECT_EQ(made.prompt, "");
    EXPECT_EQ(ReadFileBytes(folder + "/new.fac"), Face(4, 4, 1));
    EXPECT_EQ(TakeSnapshot(folder).size(), before.size() + 1);
    SetFlags(folder, 0);

    // An immutable folder (chattr +i) takes no name at all: its files are written in place, and
    // a new one is refused with the reason.
    std::string frozen = volume.dir + "/frozen";
    ASSERT_EQ(mkdir(frozen.c_str(), 0755), 0);
    WriteFileBytes(frozen + "/face.fac", kOld);
    SetFlags(frozen, FS_IMMUTABLE_FL);
    EXPECT_EQ(RunEditorSave(frozen, "face.fac", Face(4, 4, 1)).prompt, "");
    EXPECT_EQ(ReadFileBytes(frozen + "/face.fac"), Face(4, 4, 1));
    std::string said;
    EXPECT_EQ(Facetool(0, ExportArgs(volume.dir, "new.png", 1), frozen, &said), 1);
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find("immutable"), std::string::npos) << said;
    EXPECT_EQ(TakeSnapshot(frozen).size(), 1u);
    SetFlags(frozen, 0);
}

namespace {

const char kSharedAcl[] = "user::rw-\nuser:nobody:rw-\ngroup::r--\nmask::rw-\nother::r--\n";

std::string AclOf(const std::string& path) {
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!acl) return "none";
    char* text = acl_to_text(acl, nullptr);
    std::string shown = text ? text : "?";
    acl_free(text);
    acl_free(acl);
    return shown;
}

void Share(const std::string& path) {
    WriteFileBytes(path, kOld);
    acl_t acl = acl_from_text(kSharedAcl);
    ASSERT_NE(acl, nullptr);
    ASSERT_EQ(acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl), 0) << std::strerror(errno);
    acl_free(acl);
    ASSERT_EQ(setxattr(path.c_str(), "user.comment", "shared face", 11, 0), 0);
}

std::string Comment(const std::string& path) {
    char value[64];
    ssize_t length = getxattr(path.c_str(), "user.comment", value, sizeof value);
    return length < 0 ? "none" : std::string(value, size_t(length));
}

mode_t GroupBits(const std::string& path) {
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mode & S_IRWXG;
}

} // namespace

// A file shared through its access control list (user:nobody:rw-, group::r--) with a user.
// attribute keeps both across a Save and a facetool --force. Where the file system takes neither
// (here a filter refuses them), the write still succeeds and says so, and the group's bits are
// the owning group's r--, never the list's mask rw-.
TEST(FileSystems, AccessListsAndAttributesAreKept) {
    Volume volume(VolumeKind::Ext4);
    ASSERT_TRUE(volume.mounted);
    WriteInputs(volume.dir);
    std::string dir = volume.dir + "/shared";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    Share(dir + "/face.fac");
    Share(dir + "/face.png");
    std::string kept = AclOf(dir + "/face.fac");
    ASSERT_EQ(kept, kSharedAcl);

    EditorSave save = RunEditorSave(dir, "face.fac", Face(4, 4, 1));
    EXPECT_EQ(save.prompt, "");
    EXPECT_EQ(ReadFileBytes(dir + "/face.fac"), Face(4, 4, 1));
    std::string said;
    EXPECT_EQ(Facetool(0, ExportArgs(volume.dir, "face.png", 1), dir, &said), 0) << said;
    EXPECT_EQ(said, "");
    for (const char* name : {"face.fac", "face.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AclOf(dir + "/" + name), kept);
        EXPECT_EQ(Comment(dir + "/" + name), "shared face");
        EXPECT_EQ(GroupBits(dir + "/" + name), mode_t(S_IRGRP | S_IWGRP)); // the list's mask
    }

    save = RunEditorSave(dir, "face.fac", Face(5, 5, 1), "xattrs");
    EXPECT_EQ(save.prompt, "Saved without its access control list and extended attributes");
    EXPECT_NE(save.err.find("face.fac: written without its access control list"), std::string::npos)
        << save.err;
    EXPECT_EQ(ReadFileBytes(dir + "/face.fac"), Face(5, 5, 1));
    ProgramRun run = RunProgram(REFUSE_CALLS_PATH,
                                {"xattrs", FACETOOL_PATH, "export", volume.dir + "/in.fac",
                                 "--palette", volume.dir + "/x.col", "-o", "face.png", "--force"},
                                dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("warning: face.png: written without its access control list"),
              std::string::npos)
        << run.err;
    for (const char* name : {"face.fac", "face.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GroupBits(dir + "/" + name), mode_t(S_IRGRP)); // what the group had
        EXPECT_EQ(Comment(dir + "/" + name), "none");
    }
    EXPECT_EQ(TakeSnapshot(dir).size(), 2u);
}

// A single file mounted over its name, as containers mount them: no rename can replace it
// (EBUSY), so it is written in place, by a Save and by facetool; also where the mount is found
// only at the rename (a kernel whose statx does not say so).
TEST(FileSystems, ABindMountedFileIsWrittenInPlace) {
    std::string inputs = MakeTempDir("bind-inputs");
    chmod(inputs.c_str(), 0755);
    WriteInputs(inputs);
    std::vector<uint8_t> png = ExportBytes(inputs, 1);
    for (const char* refuse : {"", "statx"}) {
        SCOPED_TRACE(*refuse ? "statx refused" : "statx");
        std::string dir = MakeTempDir("bind"), sources = MakeTempDir("bind-sources");
        std::vector<BindMount> mounts;
        for (const char* name : {"face.fac", "face.png"}) {
            WriteFileBytes(dir + "/" + name, kOld);
            WriteFileBytes(sources + "/" + name, kOld);
            mounts.emplace_back(sources + "/" + name, dir + "/" + name);
            ASSERT_TRUE(mounts.back().mounted);
        }
        EditorSave save = RunEditorSave(dir, "face.fac", Face(4, 4, 1), refuse);
        EXPECT_EQ(save.prompt, "");
        std::vector<std::string> args = ExportArgs(inputs, "face.png", 1);
        std::string exe = FACETOOL_PATH;
        if (*refuse) {
            args.insert(args.begin(), {refuse, exe});
            exe = REFUSE_CALLS_PATH;
        }
        ProgramRun run = RunProgram(exe, args, dir);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFileBytes(sources + "/face.fac"), Face(4, 4, 1));
        EXPECT_EQ(ReadFileBytes(sources + "/face.png"), png);
        mounts.clear();
        EXPECT_EQ(TakeSnapshot(dir).size(), 2u);
        EXPECT_EQ(TakeSnapshot(sources).size(), 2u);
    }
}
