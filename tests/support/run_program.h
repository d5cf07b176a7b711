// Test support: runs the real programs as a user would (arguments, a working folder, standard
// input) and reads what they leave behind (files, screen dumps).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode;    // the exit code, or 128 + signal number when a signal ended the program
    std::string out; // everything written to standard output
    std::string err; // everything written to standard error
};

// The command line that starts the program exe with args: exe and args, behind the emulator in
// a cross build when exe is one of the build's own programs (the AArch64 build's tests start
// them through qemu-aarch64, since the system may run no AArch64 program by itself).
std::vector<std::string> ProgramCommand(const std::string& exe,
                                        const std::vector<std::string>& args);

// The command line as execv and posix_spawn take it: pointers into command, then nullptr.
std::vector<char*> CommandArgv(std::vector<std::string>& command);

// Runs exe with args in workDir (through ProgramCommand), feeding input on standard input, and
// waits for it to end.
ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args,
                      const std::string& workDir, const std::string& input = "");

// A new empty folder under the system's temporary folder, removed by nothing: tests may keep
// it to look at after a failure.
std::string MakeTempDir(const std::string& tag);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteTextFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

// A screen dump written by the key script's "dump FILE": 64,000 frame-buffer bytes, then the
// 768 DAC bytes.
struct ScreenDump {
    uint8_t pixels[64000];
    uint8_t dac[768];
    uint8_t At(int x, int y) const { return pixels[y * 320 + x]; }
};
bool ReadScreenDump(const std::string& path, ScreenDump* dump);
