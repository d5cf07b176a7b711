// The writers' shared fixture: target kinds, folder snapshots, background programs.
#include "tests/safe_write/write_targets.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/testing.h"
#include "tests/support/run_program.h"

// Builds the folder a writer is aimed at, predicts what the writer should leave there, and runs
// programs against it. A test calls MakeTarget, takes a snapshot, runs the writer, ends a FIFO's
// reader with FinishReader, compares a second snapshot with Expected, and calls Unmount last,
// since the snapshot must still see the tmpfs. TargetFolder carries the state between these steps:
// the mount flag and the reader's pid. Child processes report through their exit codes, which
// WaitForExit decodes. The editor's messages are read back from the pixels of a screen dump.
extern char** environ;

const TargetRow kTargetRows[12] = {
    {Target::Missing, "missing", true},
    {Target::Regular, "regular file", true},
    {Target::Link, "link", true},
    {Target::Dangling, "dangling link", true},
    {Target::NullDevice, "device node (null)", true},
    {Target::FullDevice, "device node (full)", false},
    {Target::Fifo, "FIFO", true},
    {Target::Folder, "folder", false},
    {Target::Planted, "planted temporary names", true},
    {Target::FullDisk, "full tmpfs", false},
    {Target::NoInodes, "tmpfs without inodes", false},
    {Target::ReadOnlyFolder, "read-only folder", false},
};

namespace {

// Nine bytes, short enough for FileEntry to show them as text instead of as a hash.
const std::vector<uint8_t> kOld = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};

// Mode 0640 differs from the 0644 a new file gets under the common mask 022, so a snapshot tells a
// kept mode from a fresh one. chmod sets it whatever the mask is.
void WriteOld(const std::string& path) {
    WriteFileBytes(path, kOld);
    chmod(path.c_str(), 0640);
}

// umask can only be read by setting it, so the old value is put back at once. The mask belongs to
// the whole process: a file created by another thread in between would go unmasked.
mode_t CurrentMask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

bool MountTmpfs(const std::string& dir, const std::string& options) {
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        ADD_FAILURE() << "mount -t tmpfs -o " << options << " " << dir << ": "
                      << std::strerror(errno) << " (these tests run as root)";
        return false;
    }
    return true;
}

TargetFolder MakeTarget(Target kind, const std::string& leaf) {
    TargetFolder folder{MakeTempDir("target"), leaf, false, -1, ""};
    std::string path = folder.dir + "/" + leaf;
    switch (kind) {
    case Target::Missing:
        break;
    case Target::Regular:
        WriteOld(path);
        break;
    case Target::Link:
        WriteOld(folder.dir + "/real");
        // The link's text is relative, so it resolves inside the folder and the snapshot reads
        // "link:real" whatever the temporary folder is called.
        EXPECT_EQ(symlink("real", path.c_str()), 0);
        break;
    case Target::Dangling:
        EXPECT_EQ(symlink("real", path.c_str()), 0);
        break;
    case Target::NullDevice:
    case Target::FullDevice:
        // On Linux character device 1,3 is /dev/null and 1,7 is /dev/full, where writes fail with
        // ENOSPC.
        EXPECT_EQ(
            mknod(path.c_str(), S_IFCHR | 0666, makedev(1, kind == Target::NullDevice ? 3 : 7)), 0)
            << std::strerror(errno);
        break;
    case Target::Fifo: {
        EXPECT_EQ(mkfifo(path.c_str(), 0666), 0);
        // Placed beside the folder, not in it, so that the reader's output never appears in a
        // snapshot.
        std::string out = folder.dir + ".read";
        pid_t reader = fork();
        if (reader == 0) {
            // Opening a FIFO for reading waits until a writer opens it, which is why a child does
            // it and not the test itself.
            int in = open(path.c_str(), O_RDONLY);
            int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            char chunk[4096];
            ssize_t got;
            while ((got = read(in, chunk, sizeof chunk)) > 0)
                if (write(to, chunk, size_t(got)) != got) _exit(2);
            // _exit skips the exit handlers and stdio buffers inherited from the test process,
            // which would otherwise run or be flushed twice.
            _exit(0);
        }
        folder.reader = reader;
        folder.fifoOut = out;
        break;
    }
    case Target::Folder:
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        break;
    case Target::Planted:
        WriteOld(path);
        WriteTextFile(folder.dir + "/victim", "victim");
        // A writer that opened one of these names and followed the link would change "victim", and
        // the snapshot would show it.
        for (std::string planted : {leaf + ".facetool-new", "." + leaf + ".XXXXXX",
                                    "." + leaf + ".AAAAAA", leaf + ".new", leaf + "~"})
            EXPECT_EQ(symlink("victim", (folder.dir + "/" + planted).c_str()), 0);
        break;
    case Target::FullDisk: {
        // After a failed mount, mounted stays false, so Unmount will not touch the plain folder.
        if (!MountTmpfs(folder.dir, "size=64k,mode=0755")) break;
        folder.mounted = true;
        WriteOld(path);
        // Filled to the last block.
        int filler = open((folder.dir + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        std::vector<char> block(4096, 'f');
        // A short write still counts as progress; the loop ends when nothing more is taken. Single
        // bytes then use up what is left of a partly filled block.
        while (write(filler, block.data(), block.size()) > 0) {
        }
        while (write(filler, block.data(), 1) > 0) {
        }
        close(filler);
        break;
    }
    case Target::NoInodes: {
        if (!MountTmpfs(folder.dir, "size=1m,nr_inodes=4,mode=0755")) break;
        folder.mounted = true;
        WriteOld(path);
        // tmpfs counts its root folder as an inode, so of the four one goes to the root and one to
        // the old file, leaving more0 and more1 before open fails. O_EXCL makes sure each turn
        // takes a new inode.
        for (int i = 0;; ++i) {
            int more = open((folder.dir + "/more" + std::to_string(i)).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (more < 0) break;
            close(more);
        }
        break;
    }
    case Target::ReadOnlyFolder:
        if (!MountTmpfs(folder.dir, "size=1m,mode=0755")) break;
        folder.mounted = true;
        WriteOld(path);
        // Root ignores permission bits, so only a read-only mount stops it. The old file has to be
        // written before the remount.
        EXPECT_EQ(mount("tmpfs", folder.dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        break;
    }
    return folder;
}

std::string FinishReader(TargetFolder* folder) {
    if (folder->reader < 0) return "";
    // A reader still waiting for a writer gets one that writes nothing, and so its end.
    int release = open((folder->dir + "/" + folder->leaf).c_str(), O_WRONLY | O_NONBLOCK);
    // Being non-blocking, the open fails at once when the reader has already gone, instead of
    // waiting for another one.
    if (release >= 0) close(release);
    // The output is complete only once the reader has ended; clearing reader then makes a second
    // call return an empty string.
    waitpid(folder->reader, nullptr, 0);
    folder->reader = -1;
    std::vector<uint8_t> bytes = ReadFileBytes(folder->fifoOut);
    return std::string(bytes.begin(), bytes.end());
}

void Unmount(TargetFolder* folder) {
    // MNT_DETACH takes the mount out of the tree even while something still holds a file open on
    // it.
    if (folder->mounted) umount2(folder->dir.c_str(), MNT_DETACH);
    folder->mounted = false;
}

// The old bytes with mode 0640 give "file 0640:old bytes".
std::string FileEntry(const std::vector<uint8_t>& bytes, mode_t mode) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "file %04o:", unsigned(mode));
    if (bytes.size() <= 64) return prefix + std::string(bytes.begin(), bytes.end());
    // Longer files by their size and a hash, so that a failure stays readable.
    uint64_t hash = 14695981039346656037ull;
    // 64-bit FNV-1a; the unsigned multiplication wraps by design.
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    // The buffer is large enough: 10 characters of prefix, at most 20 digits, 13 of fixed text and
    // 16 of hash make 59, plus the final zero.
    std::snprintf(prefix + std::strlen(prefix), sizeof prefix - std::strlen(prefix),
                  "%zu bytes, hash %016llx", bytes.size(), static_cast<unsigned long long>(hash));
    return prefix;
}

// The map sorts by name, so the order readdir gives does not matter. A folder that cannot be
// opened yields an empty snapshot.
Snapshot TakeSnapshot(const std::string& dir) {
    Snapshot snapshot;
    DIR* folder = opendir(dir.c_str());
    if (!folder) return snapshot;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = dir + "/" + name;
        struct stat info;
        // lstat describes a link itself; stat would follow it, and a dangling one would drop out
        // of the snapshot.
        if (lstat(path.c_str(), &info) != 0) continue;
        std::string& shown = snapshot[name];
        if (S_ISREG(info.st_mode)) {
            // Only regular files are opened: reading a FIFO could block, and a device like
            // /dev/full never comes to an end.
            shown = FileEntry(ReadFileBytes(path), info.st_mode & 07777);
        } else if (S_ISLNK(info.st_mode)) {
            char text[4096];
            // readlink adds no final zero, so the returned length bounds the text.
            ssize_t length = readlink(path.c_str(), text, sizeof text);
            shown = "link:" + std::string(text, size_t(length > 0 ? length : 0));
        } else if (S_ISFIFO(info.st_mode)) {
            shown = "fifo";
        } else if (S_ISCHR(info.st_mode)) {
            shown = "char:" + std::to_string(major(info.st_rdev)) + "," +
                    std::to_string(minor(info.st_rdev));
        } else if (S_ISDIR(info.st_mode)) {
            shown = "folder";
        } else {
            shown = "other";
        }
    }
    closedir(folder);
    return snapshot;
}

Snapshot Expected(Target kind, const TargetFolder& folder, const Snapshot& before,
                  const std::vector<uint8_t>& fresh) {
    Snapshot expected = before;
    // The writers inherit this process's mask, so it must not change between their run and this
    // call. With 022, 0666 becomes 0644.
    mode_t created = 0666 & ~CurrentMask();
    switch (kind) {
    case Target::Missing:
        expected[folder.leaf] = FileEntry(fresh, created);
        break;
    case Target::Regular:
    case Target::Planted:
        expected[folder.leaf] = FileEntry(fresh, 0640);
        break;
    case Target::Link:
        // The link's own entry stays as it was: the bytes go through it and the file behind it
        // keeps its mode.
        expected["real"] = FileEntry(fresh, 0640);
        break;
    case Target::Dangling:
        expected["real"] = FileEntry(fresh, created);
        break;
    // A null device or a FIFO takes the bytes without any change that a snapshot shows.
    default:
        break;
    }
    return expected;
}

// Runs in a child because dropping root and lowering the limit could not be undone in the test
// process. Exit codes 250 and 251 mark a failed setup, apart from the DOS error numbers.
int SaveAs(uid_t uid, const std::string& path, const std::vector<uint8_t>& bytes, rlim_t limit) {
    pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, changing it is not permitted.
        if (uid != 0 &&
            (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(uid, uid, uid) != 0))
            _exit(250);
        rlimit size = {limit, limit};
        if (limit != 0 && setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(251);
        PlatformStartHeadlessForTest(1);
        DosFile file;
        uint16_t result = FileCreate(&file, path.c_str());
        if (result == 0) {
            uint16_t write = FileWrite(&file, bytes.data(), uint32_t(bytes.size()));
            // The file is closed even after a failed write, and the write's error takes precedence
            // over the close's.
            uint16_t close = FileClose(&file);
            result = write ? write : close;
        }
        _exit(result);
    }
    return WaitForExit(child);
}

pid_t StartProgramAs(uid_t uid, const std::string& exe, const std::vector<std::string>& args,
                     const std::string& workDir, const std::string& outPath, rlim_t limit) {
    // Built before the fork; the pointers refer to the strings of exe and args, which exec does
    // not modify.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The program is opened while still root and started from that descriptor: the build
    // folder may lie below one that another user cannot enter (a clone in /root, or in a
    // folder made by mktemp -d).
    pid_t child = fork();
    if (child == 0) {
        // O_CLOEXEC suits a binary, but a "#!" script could not be started this way, as its
        // interpreter would find the descriptor closed.
        int program = open(exe.c_str(), O_RDONLY | O_CLOEXEC);
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Files and working folder are also set up as root. A relative outPath is resolved before
        // the chdir, unlike in StartProgram. Sharing one descriptor gives output and errors a
        // common offset, so neither overwrites the other.
        if (program < 0 || in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(out, 2) < 0 || (!workDir.empty() && chdir(workDir.c_str()) != 0))
            _exit(126);
        if (uid != 0 && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                         setresuid(uid, uid, uid) != 0))
            _exit(126);
        // The limit survives exec and also covers what the program writes to outPath.
        rlimit size = {limit, limit};
        if (limit != 0 && setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
        fexecve(program, argv.data(), environ);
        _exit(127);
    }
    EXPECT_GT(child, 0) << exe;
    return child;
}

pid_t StartProgram(const std::string& exe, const std::vector<std::string>& args,
                   const std::string& workDir, const std::string& outPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order added, so a relative outPath is taken from workDir.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself; the -1 given back on failure makes WaitForExit
    // return -1 too.
    int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << exe;
    return spawned == 0 ? pid : -1;
}

// Reaps the process, so it works once per pid. An exit with 3 gives 3, and death by SIGKILL (9)
// gives 137.
int WaitForExit(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string PromptText(const ScreenDump& dump, int row) {
    std::string text;
    for (int column = 0; column < 40; ++column) {
        char shown = '?';
        // The search stops at the first match, so a blank cell becomes a space. A real '?' looks
        // the same in the result as an unknown cell.
        for (int c = 32; c < 127 && shown == '?'; ++c) {
            bool same = true;
            for (int y = 0; y < 8 && same; ++y)
                for (int x = 0; x < 8 && same; ++x) {
                    bool on = Font8x8[c * 8 + y] & (0x80 >> x);
                    same = dump.At(column * 8 + x, (row - 1) * 8 + y) == (on ? 15 : 0);
                }
            if (same) shown = char(c);
        }
        text += shown;
    }
    return text;
}

EditorSave RunEditorSave(const std::string& dir, const std::string& leaf,
                         const std::vector<uint8_t>& face, const std::string& refuse) {
    std::string scripts = MakeTempDir("editor-save");
    chmod(scripts.c_str(), 0755);
    WriteFileBytes(scripts + "/in.fac", face);
    // The dump comes after the Save's Enter and before Esc, while the message is still on screen.
    // The scripts have their own folder, so dir receives only what the Save leaves.
    WriteTextFile(scripts + "/keys.txt",
                  "type L\ntype " + scripts + "/in.fac\nkey Enter\ntype S\ntype " + leaf +
                      "\nkey Enter\ndump " + scripts + "/after.dump\nkey Esc\n");
    std::vector<std::string> args = {"--headless", "--script", scripts + "/keys.txt"};
    std::string exe = MOBEDIT_PATH;
    if (!refuse.empty()) {
        // The editor's path moves into the arguments: refuse_calls gets the list, then the
        // program, then the program's own arguments.
        args.insert(args.begin(), {refuse, exe});
        exe = REFUSE_CALLS_PATH;
    }
    ProgramRun run = RunProgram(exe, args, dir);
    EditorSave save{run.exitCode, "", run.err};
    ScreenDump after;
    // Without a dump the prompt stays empty, so exitCode and err have to tell what happened.
    if (!ReadScreenDump(scripts + "/after.dump", &after)) return save;
    auto trimmed = [](std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    };
    save.prompt = trimmed(PromptText(after, 24));
    std::string second = trimmed(PromptText(after, 25));
    if (!second.empty()) save.prompt += " " + second;
    return save;
}

// Polls every 2 ms with no time limit of its own, until the process either blocks in a named
// function or ends.
bool WaitUntilBlockedIn(pid_t pid, const std::vector<std::string>& functions) {
    if (pid <= 0) return false;
    std::string path = "/proc/" + std::to_string(pid) + "/wchan";
    for (;;) {
        siginfo_t ended = {};
        // WNOWAIT leaves an ended process unreaped, so WaitForExit can still collect its code.
        // When nothing has ended waitid also returns 0, and only si_pid tells the two apart.
        if (waitid(P_PID, id_t(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == pid)
            return false;
        std::ifstream in(path);
        std::string where;
        std::getline(in, where);
        for (const std::string& function : functions)
            if (where.find(function) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
