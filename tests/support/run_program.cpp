/*
 * Runs a program with its three standard streams on pipes, and holds the small file helpers with
 * which tests set up and check a run. RunProgram builds the command through ProgramCommand and
 * CommandArgv, spawns it, serves the pipes from one poll loop until both outputs end, and only
 * then collects the exit status. A program that cannot be started throws; one that runs and fails
 * reports that in its ProgramRun.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace {

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

std::vector<std::string> ProgramCommand(const std::string& exe,
                                        const std::vector<std::string>& args) {
    std::vector<std::string> command;
    // The trailing slash keeps a sibling folder whose name merely begins the same, such as build2
    // beside build, from matching the prefix.
    std::string ours = PROGRAM_BUILD_DIR "/";
    if (std::strlen(PROGRAM_EMULATOR) > 0 && exe.compare(0, ours.size(), ours) == 0)
        command.push_back(PROGRAM_EMULATOR);
    command.push_back(exe);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// The pointers aim into command's own strings, so command must outlive the result and stay
// unchanged while it is in use.
std::vector<char*> CommandArgv(std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args,
                      const std::string& workDir, const std::string& input) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // After the dup2 steps the child drops the six originals; a kept copy of inPipe[1] would stop
    // it from ever seeing the end of its own input.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    // File actions run before the exec, so a relative exe is looked up from workDir.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    std::vector<std::string> command = ProgramCommand(exe, args);
    std::vector<char*> argv = CommandArgv(command);

    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends: a write end left open here would keep the reads below
    // from ever reaching end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("cannot start " + exe + ": " + std::strerror(rc));
    }

    ProgramRun run{-1, "", ""};
    size_t written = 0;
    if (input.empty()) {
        close(inPipe[1]);
        inPipe[1] = -1;
    } else {
        // A blocking write of more than the pipe holds could stall while the child waits for its
        // own output to be emptied; non-blocking, it takes what fits and the loop goes on.
        SetNonBlocking(inPipe[1]);
    }
    bool outOpen = true, errOpen = true;
    char chunk[65536];
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {outPipe[0], POLLIN, 0};
        if (errOpen) fds[n++] = {errPipe[0], POLLIN, 0};
        if (inPipe[1] >= 0) fds[n++] = {inPipe[1], POLLOUT, 0};
        if (poll(fds, n, -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == inPipe[1]) {
                ssize_t w = write(inPipe[1], input.data() + written, input.size() - written);
                if (w > 0) written += size_t(w);
                if (w < 0 || written == input.size()) {
                    close(inPipe[1]);
                    inPipe[1] = -1;
                }
                continue;
            }
            ssize_t r = read(fds[i].fd, chunk, sizeof chunk);
            std::string& target = fds[i].fd == outPipe[0] ? run.out : run.err;
            if (r > 0) {
                target.append(chunk, size_t(r));
            } else {
                if (fds[i].fd == outPipe[0])
                    outOpen = false;
                else
                    errOpen = false;
            }
        }
    }
    if (inPipe[1] >= 0) close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.exitCode = 128 + WTERMSIG(status);
    return run;
}

// An empty TMPDIR counts as unset. mkdtemp fills in the six X's in place, hence the writable,
// null-terminated buffer.
std::string MakeTempDir(const std::string& tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/faces-" + tag + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    return std::string(buffer.data());
}

// A file that cannot be opened gives an empty vector, so a test can poll for a dump that does not
// exist yet.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// stat follows links, so a dangling link counts as absent, while a folder or a FIFO counts as
// existing.
bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Accepts exactly 64000 + 768 = 64768 bytes; for a missing or half-written dump it returns false
// and leaves *dump untouched.
bool ReadScreenDump(const std::string& path, ScreenDump* dump) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (bytes.size() != sizeof dump->pixels + sizeof dump->dac) return false;
    std::memcpy(dump->pixels, bytes.data(), sizeof dump->pixels);
    std::memcpy(dump->dac, bytes.data() + sizeof dump->pixels, sizeof dump->dac);
    return true;
}
