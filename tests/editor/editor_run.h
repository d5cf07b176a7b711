// Runs the real mobedit headless on a key script in a folder of its own, and builds the face and
// palette files the tests feed it.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

// The script goes to a folder of its own, so that the work folder holds only what the test and
// the editor put there.
inline ProgramRun RunEditor(const std::string& workDir, const std::string& script,
                            const std::vector<std::string>& wrapper = {}) {
    std::string scriptPath = MakeTempDir("editor-script") + "/keys.txt";
    WriteTextFile(scriptPath, script);
    std::vector<std::string> args(wrapper.begin(), wrapper.end());
    for (const char* a : {"--headless", "--seed", "1", "--script"}) args.push_back(a);
    args.push_back(scriptPath);
    if (wrapper.empty()) return RunProgram(MOBEDIT_PATH, args, workDir);
    return RunProgram("/bin/sh", args, workDir);
}

// A face file: width, height and width x height pixel bytes of a pattern, then extra bytes.
inline std::vector<uint8_t> FaceFile(int sx, int sy, int seed = 0, int extra = 0) {
    std::vector<uint8_t> bytes{uint8_t(sx), uint8_t(sy)};
    for (int i = 0; i < sx * sy + extra; i++)
        bytes.push_back(uint8_t(1 + (i * 31 + seed * 7) % 250));
    return bytes;
}

inline uint8_t FacePixel(const std::vector<uint8_t>& face, int c, int r) {
    return face[2 + r * face[0] + c];
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The run-time error report, byte for byte.
inline std::string Report(int error, const char* site) {
    char text[64];
    snprintf(text, sizeof text, "Runtime error %03d at %s.\r\n", error, site);
    return text;
}
