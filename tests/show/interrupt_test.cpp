// tumblemob interrupted from the terminal (SIGINT, the user's Ctrl+C) while its frames run: the
// signal is the show's Ctrl-Break, whose keyboard entry ends the frame loop like a key; the
// console then acts on it after the sign-off's title line. And while it reads a face list that
// never ends, which the break ends at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Waits up to timeoutMs for pid to end; returns its exit code, or -1 if it did not end.
int WaitForExit(pid_t pid, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

TEST(ShowInterrupt, InterruptWhileFramesRunEndsAfterTheTitleWithCode255) {
    std::string dir = MakeTempDir("show-sigint");
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
        if (entry.path().extension() != ".py") fs::copy(entry.path(), dir);
    // The dump says the frames have begun; the long wait keeps them going until the signal.
    WriteTextFile(dir + "/keys.txt", "wait 2\ndump running.dump\nwait 4000000000\n");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, (dir + "/out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> command =
        ProgramCommand(TUMBLEMOB_PATH, {"--headless", "--seed", "1", "--script", "keys.txt"});
    std::vector<char*> argv = CommandArgv(command);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);

    bool running = false;
    for (int waited = 0; waited < 20000 && !running; waited += 10) {
        std::error_code error;
        running = fs::file_size(dir + "/running.dump", error) == 64000 + 768;
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (running) kill(pid, SIGINT);
    int exitCode = WaitForExit(pid, 20000);
    if (exitCode == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(running) << "the show never reached its frames";
    EXPECT_EQ(exitCode, 255);
    std::vector<uint8_t> out = ReadFileBytes(dir + "/out.txt");
    EXPECT_EQ(std::string(out.begin(), out.end()),
              "TUMBLEMOB - a mob of compiled faces tumbling over the dots\r\n^C\r\n");
}

// Whether pid holds a file open whose link reads target (/proc/PID/fd).
bool HoldsOpen(pid_t pid, const std::string& target) {
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError).string() == target) return true;
    }
    return false;
}

// A face list without end (faces.dat a link to /dev/zero, a FIFO that a writer feeds without
// end) is read on and on; Ctrl+C (SIGINT) ends the read, and the show, with exit code 255.
TEST(ShowInterrupt, InterruptWhileAFaceListWithoutEndIsReadEndsWithCode255) {
    for (const char* how : {"/dev/zero", "a FIFO fed without end"}) {
        SCOPED_TRACE(how);
        std::string dir = MakeTempDir("show-endless-list");
        fs::copy(std::string(EXAMPLES_DIR) + "/x.col", dir);
        std::string list = dir + "/faces.dat";
        std::string opened = "/dev/zero";
        pid_t writer = -1;
        if (std::string(how) == "/dev/zero") {
            fs::create_symlink("/dev/zero", list);
        } else {
            ASSERT_EQ(mkfifo(list.c_str(), 0644), 0);
            opened = list;
            writer = fork();
            if (writer == 0) {
                int fd = open(list.c_str(), O_WRONLY);
                char bytes[4096];
                std::memset(bytes, 'x', sizeof bytes);
                while (fd >= 0 && write(fd, bytes, sizeof bytes) > 0) {
                }
                _exit(0);
            }
        }
        WriteTextFile(dir + "/keys.txt", "type q\n");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        std::vector<std::string> command =
            ProgramCommand(TUMBLEMOB_PATH, {"--headless", "--seed", "1", "--script", "keys.txt"});
        std::vector<char*> argv = CommandArgv(command);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The show reads the list once it holds it open; then the interrupt.
        bool reading = false;
        for (int waited = 0; waited < 20000 && !reading; waited += 10) {
            reading = HoldsOpen(pid, opened);
            if (!reading) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGINT);
        // It would read for ever: that it ends at all is what counts; it does within moments.
        int exitCode = WaitForExit(pid, 20000);
        if (exitCode == -1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (writer > 0) {
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
        }
        EXPECT_TRUE(reading) << "the show never opened its list";
        EXPECT_EQ(exitCode, 255);
    }
}

} // namespace
