// Test support for the window tests: Xvfb, background programs, xdotool and xwd.
#include "tests/window/xserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs a private X server and the programs under test, then lets a test type into their windows
// and compare what the screen shows. StartXServer puts its display number into DISPLAY, so it has
// to succeed before the programs and X tools that should use that server are started. StartProgram
// hands back a Background whose output goes to files, and WaitForProgram reaps it and reads them.
// FindAndFocusWindow fills a WindowPlace, whose id and position the keyboard and comparison
// helpers then take. GrabXScreen decodes the whole screen, and CountSquareMismatches holds it
// against a ScreenDump coloured by DumpColour.
extern char** environ;

namespace {

// Absolute paths because the tools are run by path, without a PATH search.
const char* const kTools[] = {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwd",
                              "/usr/bin/xmodmap", "/usr/bin/xwininfo"};

// Starts exe without waiting and returns its pid, or -1 if it could not be started; the caller has
// to reap it. Standard input is /dev/null, so a child that reads it sees end of file at once.
pid_t Spawn(const std::string& exe, const std::vector<std::string>& args,
            const std::string& workDir, const std::string& outPath, const std::string& errPath,
            int keepFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Actions run in the order they were added: the output files are opened before the change of
    // folder, so a relative outPath counts from the caller's folder, not from workDir.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    (void)keepFd; // inherited as it is: pipes are made without close-on-exec
    // The pointers borrow from exe and args, which outlive the call; the closing null ends the
    // list as exec requires.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Number of zero bits below the mask's lowest set bit: 0xFF0000 gives 16. A zero mask gives 0, as
// the loop stops on it instead of shifting for ever.
int MaskShift(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

// Comma-separated paths of the tools that cannot be executed; empty when all are there.
std::string MissingXTools() {
    std::string missing;
    for (const char* tool : kTools)
        if (access(tool, X_OK) != 0) missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

bool StartXServer(XServer* server, std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "pipe failed";
        return false;
    }
    std::string log = MakeTempDir("xvfb") + "/xvfb.log";
    // With -displayfd the server picks a free display number itself and reports it through the
    // pipe. -noreset keeps its state, such as the keyboard map, when the last client disconnects,
    // which happens after every short-lived tool run.
    server->pid = Spawn("/usr/bin/Xvfb",
                        {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                         "-noreset", "-nolisten", "tcp"},
                        "", log, log, fds[1]);
    // With the parent's write end closed, a server that dies early makes read return 0 at once
    // instead of leaving the loop to its time limit.
    close(fds[1]);
    if (server->pid < 0) {
        close(fds[0]);
        *why = "cannot start Xvfb";
        return false;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    for (;;) {
        pollfd p = {fds[0], POLLIN, 0};
        // The 10 seconds apply to each byte, not to the whole number.
        if (poll(&p, 1, 10000) <= 0) break;
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        *why = "Xvfb did not start: " + ReadText(log);
        StopXServer(server);
        return false;
    }
    server->display = ":" + number;
    setenv("DISPLAY", server->display.c_str(), 1);
    return true;
}

void StopXServer(XServer* server) {
    // Makes a second call harmless, and keeps kill from getting 0 or -1, which would signal a
    // whole group of processes.
    if (server->pid <= 0) return;
    kill(server->pid, SIGTERM);
    int status;
    // Up to 250 waits of 20 ms give the server about 5 seconds to end by itself before SIGKILL.
    for (int i = 0; i < 250; ++i) {
        if (waitpid(server->pid, &status, WNOHANG) == server->pid) {
            server->pid = -1;
            return;
        }
        usleep(20000);
    }
    kill(server->pid, SIGKILL);
    waitpid(server->pid, &status, 0);
    server->pid = -1;
}

void SkipLeakChecksInPrograms() {
    const char* old = std::getenv("ASAN_OPTIONS");
    // Appended last because a later option overrides an earlier one, while the caller's other
    // options stay. Programs started afterwards inherit it.
    std::string options = old && *old ? std::string(old) + ":detect_leaks=0" : "detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
}

Background StartProgram(const std::string& exe, const std::vector<std::string>& args,
                        const std::string& workDir) {
    Background program;
    program.workDir = workDir;
    program.pid = Spawn(exe, args, workDir, workDir + "/stdout.txt", workDir + "/stderr.txt", -1);
    return program;
}

// exitCode stays -1 if the program never started or had to be killed at the time limit; a death by
// signal gives 128 plus its number, so SIGINT (2) gives 130. The pid is cleared once reaped, so a
// second call returns an empty run.
ProgramRun WaitForProgram(Background* program, int timeoutMs) {
    ProgramRun run{-1, "", ""};
    if (program->pid <= 0) return run;
    int status = 0;
    bool ended = WaitUntil([&] { return waitpid(program->pid, &status, WNOHANG) == program->pid; },
                           timeoutMs);
    if (!ended) {
        kill(program->pid, SIGKILL);
        waitpid(program->pid, &status, 0);
    } else if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.exitCode = 128 + WTERMSIG(status);
    }
    program->pid = -1;
    run.out = ReadText(program->workDir + "/stdout.txt");
    run.err = ReadText(program->workDir + "/stderr.txt");
    return run;
}

std::string Xdotool(const std::vector<std::string>& args) {
    return RunProgram("/usr/bin/xdotool", args, "").out;
}

std::string Xmodmap(const std::string& expression) {
    ProgramRun run = RunProgram("/usr/bin/xmodmap", {"-e", expression}, "");
    return run.out + run.err;
}

bool FindAndFocusWindow(const std::string& name, WindowPlace* place) {
    // xdotool's --sync waits for ever: poll with a bound instead, until the window is shown and
    // has its place (a loaded machine can take a while for both).
    bool found = WaitUntil(
        [&] {
            // The name is a pattern tied to the start only, so "mobedit" also finds "mobedit -
            // cursor mode". Of several matches the first line's id is taken.
            std::string ids = Xdotool({"search", "--onlyvisible", "--name", "^" + name});
            if (ids.empty()) return false;
            place->id = ids.substr(0, ids.find('\n'));
            return PlaceOf(place);
        },
        20000);
    if (!found) return false;
    Xdotool({"windowfocus", "--sync", place->id});
    // SDL's X11 backend takes a new focus in about 200 ms later, and then reads the keyboard's
    // lock states again; a lock key pressed before that can be lost. Let it settle first.
    usleep(400000);
    return PlaceOf(place);
}

bool PlaceOf(WindowPlace* place) {
    // xwininfo without a window id waits for a mouse click: never hand it an empty one.
    if (place->id.empty()) return false;
    // xwininfo gives the picture's own place on the screen, inside any window frame.
    std::string info = RunProgram("/usr/bin/xwininfo", {"-id", place->id}, "").out;
    auto field = [&](const char* key) {
        size_t at = info.find(key);
        // atoi skips the blanks after the key and stops at the line's end; a key that is not found
        // gives -1.
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(key));
    };
    place->x = field("Absolute upper-left X:");
    place->y = field("Absolute upper-left Y:");
    place->w = field("Width:");
    place->h = field("Height:");
    // Only the size decides success, since a window partly off the screen can have a negative
    // position.
    return place->w > 0 && place->h > 0;
}

std::string WindowName(const std::string& id) {
    std::string name = Xdotool({"getwindowname", id});
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// Returns the last name read even on a timeout, so the caller's comparison shows what the title
// was.
std::string WaitForWindowName(const std::string& id, const std::string& want, int timeoutMs) {
    std::string name;
    WaitUntil(
        [&] {
            name = WindowName(id);
            return name == want;
        },
        timeoutMs);
    return name;
}

bool GrabXScreen(XScreenshot* shot, std::string* why) {
    ProgramRun run = RunProgram("/usr/bin/xwd", {"-root", "-silent"}, "");
    const auto* data = reinterpret_cast<const uint8_t*>(run.out.data());
    size_t size = run.out.size();
    if (run.exitCode != 0 || size < 100) {
        *why = "xwd failed: " + run.err;
        return false;
    }
    // The XWD header: 25 big-endian 32-bit fields, then the window name, then the colours.
    uint32_t header[25];
    for (int i = 0; i < 25; ++i) header[i] = BigEndian(data + i * 4);
    uint32_t headerSize = header[0], format = header[2], width = header[4], height = header[5];
    uint32_t byteOrder = header[7], bitsPerPixel = header[11], bytesPerLine = header[12];
    uint32_t redMask = header[14], greenMask = header[15], blueMask = header[16];
    uint32_t colours = header[19];
    // The header size already includes the window name; each colour entry after it takes 12 bytes.
    size_t start = headerSize + size_t(colours) * 12;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
        start + size_t(bytesPerLine) * height > size) {
        *why = "xwd image not understood";
        return false;
    }
    shot->w = int(width);
    shot->h = int(height);
    shot->pixels.assign(size_t(width) * height, 0);
    int bytes = int(bitsPerPixel / 8);
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are bytesPerLine apart, which may be more than width times the pixel size because
        // of padding.
        const uint8_t* row = data + start + size_t(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * uint32_t(bytes);
            uint32_t v = 0;
            // Byte order 0 puts the lowest byte first: 56 34 12 00 becomes 0x123456.
            for (int b = 0; b < bytes; ++b)
                v |= uint32_t(p[b]) << (byteOrder == 0 ? 8 * b : 8 * (bytes - 1 - b));
            uint32_t r = (v & redMask) >> MaskShift(redMask);
            uint32_t g = (v & greenMask) >> MaskShift(greenMask);
            uint32_t bl = (v & blueMask) >> MaskShift(blueMask);
            shot->pixels[size_t(y) * width + x] = r << 16 | g << 8 | bl;
        }
    }
    return true;
}

uint32_t DumpColour(const ScreenDump& dump, int x, int y) {
    const uint8_t* entry = dump.dac + dump.At(x, y) * 3;
    uint32_t rgb = 0;
    // Scales a 6-bit DAC level to 8 bits, rounded to nearest: 63 gives 16096 / 63 = 255, and 32
    // gives 8191 / 63 = 130.
    for (int c = 0; c < 3; ++c) rgb = rgb << 8 | uint32_t(((entry[c] & 63) * 255 + 31) / 63);
    return rgb;
}

// Compares each of the 320 x 200 dump pixels with its scale x scale block on the screen. The count
// is of screen pixels, so one wrong dump pixel at scale 3 can add 9. Returns -1 as soon as a block
// leaves the screenshot, which keeps that apart from 0, a full match.
int CountSquareMismatches(const XScreenshot& shot, int left, int top, int scale,
                          const ScreenDump& dump, std::string* report) {
    int mismatches = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint32_t want = DumpColour(dump, x, y);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    // At left 32, top 84 and scale 3 the last pixel (319, 199) ends at (991, 683),
                    // inside 1024 x 768.
                    int sx = left + x * scale + dx, sy = top + y * scale + dy;
                    if (sx < 0 || sy < 0 || sx >= shot.w || sy >= shot.h) return -1;
                    uint32_t got = shot.At(sx, sy);
                    if (got == want) continue;
                    // Only the first five differences are described, by dump coordinates, but all
                    // are counted.
                    if (++mismatches <= 5) {
                        char line[128];
                        std::snprintf(line, sizeof line, "pixel (%d, %d): %06X, want %06X\n", x, y,
                                      got, want);
                        *report += line;
                    }
                }
        }
    return mismatches;
}
