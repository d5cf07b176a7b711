// What the writers' tests share: the kinds of target a writer may be pointed at (each built in a
// folder of its own, on a small tmpfs where the row needs one), a snapshot of a folder to compare
// before and after, and programs started in the background.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#include <map>

#include "tests/support/run_program.h"
#include <string>
#include <vector>

enum class Target {
    Missing,        // nothing has the name
    Regular,        // a file with old bytes
    Link,           // a link to "real", a file with old bytes
    Dangling,       // a link to "real", which does not exist
    NullDevice,     // a device node like /dev/null, made with mknod
    FullDevice,     // a device node like /dev/full
    Fifo,           // a FIFO, read by the test while the writer runs
    Folder,         // a folder
    Planted,        // a file with old bytes, and links planted at temporary-looking names
    FullDisk,       // a file with old bytes on a tmpfs with no free block
    NoInodes,       // a file with old bytes on a tmpfs with no free inode
    ReadOnlyFolder, // a file with old bytes on a tmpfs mounted read-only
};

struct TargetRow {
    Target kind;
    const char* what;
    bool written; // whether a writer succeeds on it
};
extern const TargetRow kTargetRows[12];

// A folder holding the target leaf of the given kind; Unmount undoes a tmpfs.
struct TargetFolder {
    std::string dir;
    std::string leaf;
    bool mounted;
    pid_t reader;        // Fifo: the process reading the FIFO into dir + ".read"
    std::string fifoOut; // what the reader wrote
};
TargetFolder MakeTarget(Target kind, const std::string& leaf);
// Ends the FIFO's reader (after the writer ran) and gives what it read.
std::string FinishReader(TargetFolder* folder);
void Unmount(TargetFolder* folder);

// Each name of a folder (not recursive) with its kind and contents: "file:BYTES", "link:TEXT",
// "fifo", "char:MAJOR,MINOR", "folder", with the owner, group and mode of files.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::string& dir);
std::string FileEntry(const std::vector<uint8_t>& bytes, mode_t mode = 0644);

// The snapshot a writer should leave: before, with the new bytes where the kind says they go.
Snapshot Expected(Target kind, const TargetFolder& folder, const Snapshot& before,
                  const std::vector<uint8_t>& fresh);

// Mounts a tmpfs with the given options on dir (as root), or fails the test.
bool MountTmpfs(const std::string& dir, const std::string& options);

constexpr uid_t kNobody = 65534;

// Saves bytes to path as FileCreate, FileWrite and FileClose do for the editor, in a child
// process running as uid (root stays root; another user has nobody's group), under a file-size
// limit of limit bytes when it is not 0: the first DOS error number, 0 when all went well.
int SaveAs(uid_t uid, const std::string& path, const std::vector<uint8_t>& bytes, rlim_t limit = 0);

// A program started with its standard output and error in files; WaitForExit gives its exit
// code, or 128 + the signal that ended it. StartProgramAs runs it as uid (with nobody's group),
// under a file-size limit of limit bytes when it is not 0.
pid_t StartProgram(const std::string& exe, const std::vector<std::string>& args,
                   const std::string& workDir, const std::string& outPath);
pid_t StartProgramAs(uid_t uid, const std::string& exe, const std::vector<std::string>& args,
                     const std::string& workDir, const std::string& outPath, rlim_t limit = 0);
int WaitForExit(pid_t pid);
// The 40 visible columns of a text row (1..25) of the screen, as the console draws text in
// colour 15 on black ('?' where a cell holds something else).
std::string PromptText(const ScreenDump& dump, int row);

// The editor, headless, loading face (a face file's bytes) and saving it as leaf in dir, then
// ending with Esc; run through refuse (refuse_calls' list of calls, "tmpfile", "xattrs", ...) when
// it is not empty. The prompt area's two rows after the Save (blanks at the ends cut, the rows
// joined by one blank) and what was said on standard error.
struct EditorSave {
    int exitCode;
    std::string prompt;
    std::string err;
};
EditorSave RunEditorSave(const std::string& dir, const std::string& leaf,
                         const std::vector<uint8_t>& face, const std::string& refuse = "");

// Waits until the process sleeps in a kernel function whose name holds one of those given (its
// /proc wchan); false
// if it ended first.
bool WaitUntilBlockedIn(pid_t pid, const std::vector<std::string>& functions);

// A file bind-mounted over another's name (as root), for as long as it lives: no rename can
// replace the target, so a save writes it in place.
struct BindMount {
    BindMount(const std::string& source, const std::string& target) : at(target) {
        mounted = mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (!mounted) ADD_FAILURE() << "mount --bind " << target << ": " << std::strerror(errno);
    }
    BindMount(BindMount&& other) noexcept : at(other.at), mounted(other.mounted) {
        other.mounted = false;
    }
    ~BindMount() {
        if (mounted) umount2(at.c_str(), MNT_DETACH);
    }
    std::string at;
    bool mounted;
};
