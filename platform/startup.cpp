// Platform start-up: the platform's own options, the key script and the host; the test hooks.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/code_memory.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/model.h"
#include "platform/nearest_name.h"
#include "platform/rescue.h"
#include "platform/runtime.h"
#include "platform/testing.h"
#include "platform/version.h"
#include "platform/video.h"

PlatformOptions Options;

namespace {

// The platform's options, for the warning about an argument that is almost one of them.
constexpr const char* kOptionNames[] = {"--headless",    "--script",     "--seed",  "--speed",
                                        "--scale",       "--aspect",     "--stats", "--record",
                                        "--screenshots", "--heap-limit", "--help",  "--version"};

// FIDELITY 39: the DOS programs ignored their arguments without a word; the port still ignores
// an argument that is no option, but one written like an option gets a warning, with the
// option it is nearest to.
void WarnNotAnOption(const char* programName, const char* name) {
    const char* nearest = NearestName(name, kOptionNames, int(std::size(kOptionNames)));
    if (nearest)
        std::fprintf(stderr, "%s: warning: %s is not an option (did you mean %s?); ignored\n",
                     programName, name, nearest);
    else
        std::fprintf(stderr, "%s: warning: %s is not an option; ignored\n", programName, name);
}

[[noreturn]] void BadOption(const char* programName, const char* option, const char* problem) {
    std::fprintf(stderr, "%s: %s: %s (see --help)\n", programName, option, problem);
    std::exit(1);
}

bool ParseNumber(const char* text, uint64_t limit, uint64_t* value) {
    if (!text || !*text || *text == '-' || *text == '+') return false;
    errno = 0;
    char* end = nullptr;
    int base = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10;
    unsigned long long parsed = std::strtoull(text, &end, base);
    if (errno != 0 || *end != 0 || parsed > limit) return false;
    *value = parsed;
    return true;
}

// The value of option name: after its "=", or the next argument.
const char* OptionValue(int argc, char** argv, int* i, const char* inlineValue, const char* name,
                        const char* programName) {
    if (inlineValue) return inlineValue;
    if (*i + 1 >= argc) BadOption(programName, name, "needs a value");
    return argv[++*i];
}

void ResetOptions(const char* programName) {
    Options = PlatformOptions{};
    Options.programName = programName;
}

} // namespace

void PlatformStartup(int argc, char** argv, const char* programName, const char* helpText) {
    ResetOptions(programName);
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // --name=value is read as --name value.
        char name[32];
        const char* value = nullptr;
        const char* equals = std::strchr(argument, '=');
        if (std::strncmp(argument, "--", 2) == 0 && equals &&
            size_t(equals - argument) < sizeof name) {
            std::snprintf(name, sizeof name, "%.*s", int(equals - argument), argument);
            value = equals + 1;
        } else {
            std::snprintf(name, sizeof name, "%s", argument);
        }
        uint64_t number = 0;
        if (!std::strcmp(name, "--help")) {
            std::fputs(helpText, stdout);
            std::exit(0);
        } else if (!std::strcmp(name, "--version")) {
            std::printf("%s %s\n", programName, kVersion);
            std::exit(0);
        } else if (!std::strcmp(name, "--headless")) {
            Options.headless = true;
        } else if (!std::strcmp(name, "--stats")) {
            Options.stats = true;
        } else if (!std::strcmp(name, "--script")) {
            Options.scriptPath = OptionValue(argc, argv, &i, value, name, programName);
        } else if (!std::strcmp(name, "--screenshots")) {
            Options.screenshotsPath = OptionValue(argc, argv, &i, value, name, programName);
        } else if (!std::strcmp(name, "--record")) {
            Options.recordPath = OptionValue(argc, argv, &i, value, name, programName);
        } else if (!std::strcmp(name, "--seed")) {
            if (!ParseNumber(OptionValue(argc, argv, &i, value, name, programName), 0xFFFFFFFFull,
                             &number))
                BadOption(programName, name, "needs a number from 0 to 4294967295");
            Options.haveSeed = true;
            Options.seed = uint32_t(number);
        } else if (!std::strcmp(name, "--heap-limit")) {
            if (!ParseNumber(OptionValue(argc, argv, &i, value, name, programName), 0xFFFFFFFFull,
                             &number))
                BadOption(programName, name, "needs a number of bytes");
            Options.heapLimit = uint32_t(number);
        } else if (!std::strcmp(name, "--scale")) {
            if (!ParseNumber(OptionValue(argc, argv, &i, value, name, programName), 16, &number) ||
                number == 0)
                BadOption(programName, name, "needs a factor from 1 to 16");
            Options.scale = int(number);
        } else if (!std::strcmp(name, "--speed")) {
            const char* speed = OptionValue(argc, argv, &i, value, name, programName);
            if (!std::strcmp(speed, "max"))
                Options.speedMax = true;
            else if (!std::strcmp(speed, "pc"))
                Options.speedMax = false;
            else
                BadOption(programName, name, "needs pc or max");
        } else if (!std::strcmp(name, "--aspect")) {
            const char* aspect = OptionValue(argc, argv, &i, value, name, programName);
            if (!std::strcmp(aspect, "square"))
                Options.squarePixels = true;
            else if (!std::strcmp(aspect, "4:3"))
                Options.squarePixels = false;
            else
                BadOption(programName, name, "needs 4:3 or square");
        } else if (std::strncmp(name, "--", 2) == 0 && name[2]) {
            WarnNotAnOption(programName, name);
        }
        // Every other argument is the program's, and the programs ignore theirs.
    }
    if (Options.headless && !Options.scriptPath) {
        std::fprintf(stderr, "%s: --headless needs --script FILE\n", programName);
        std::exit(1);
    }

    FilesStartup();
    SetHeapLimit(Options.heapLimit);
    if (Options.scriptPath && !ScriptLoad(Options.scriptPath)) std::exit(1);
    if (Options.haveSeed) SetRandSeed(Options.seed);
    // Ctrl+C while the window opens already counts as Ctrl-Break rather than killing the
    // process; it is acted on at the console's first key read or write, as any other.
    CatchInterruptSignal();
    if (!HostStartAll()) {
        if (Options.headless)
            std::fprintf(stderr, "%s: the headless host cannot start\n", programName);
        else
            std::fprintf(stderr, "%s: no display found; --headless runs without one\n",
                         programName);
        std::exit(1);
    }
}

void PlatformStartHeadlessForTest(uint32_t seed) {
    ResetOptions("test");
    Options.headless = true;
    Options.haveSeed = true;
    Options.seed = seed;
    HostStopAll();
    FilesStartup();
    FilesAbandonCreated();
    RescueWriteOnEnd(false);
    SetHeapLimit(0);
    ScriptLoadText("", "script");
    KeyboardClear();
    KeyboardSetLocks(false, false);
    MouseClear();
    ClearCtrlBreak();
    PlatformSetQuestion(0, nullptr);
    SetRandSeed(seed);
    BiosSetMode(kModeText);
    ConsoleStartup();
    HostStartAll();
}

void ResetPcForTest(uint32_t seed) {
    CodeMemoryReleaseAll();
    HeapReleaseAllForTest();
    PlatformStartHeadlessForTest(seed);
}

bool UseScriptText(const char* text) {
    return ScriptLoadText(text, "script");
}

bool TypeKey(uint8_t character, uint8_t scanCode) {
    return KeyboardPut(character, scanCode);
}

void SetLocks(bool capsLock, bool scrollLock) {
    KeyboardSetLocks(capsLock, scrollLock);
}
