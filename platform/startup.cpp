// Platform start-up: the platform's own options, the key script and the host; the test hooks.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/code_memory.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/installation.h"
#include "platform/model.h"
#include "platform/nearest_name.h"
#include "platform/options.h"
#include "platform/rescue.h"
#include "platform/runtime.h"
#include "platform/standard_descriptors.h"
#include "platform/testing.h"
#include "platform/version.h"
#include "platform/video.h"

PlatformOptions Options;

namespace {

// FIDELITY 39: the DOS programs ignored their arguments without a word; the port still ignores
// an argument that is no option, but one written like an option gets a warning, with the
// option it is nearest to among those the program's --help lists.
void WarnNotAnOption(const PlatformProgram& program, const char* name) {
    const char* names[kPlatformOptionCount];
    int count = 0;
    for (const PlatformOption& option : kPlatformOptions)
        if (OptionConcerns(option, program.does)) names[count++] = option.name;
    const char* nearest = NearestName(name, names, count);
    if (nearest)
        std::fprintf(stderr, "%s: warning: %s is not an option (did you mean %s?); ignored\n",
                     program.name, name, nearest);
    else
        std::fprintf(stderr, "%s: warning: %s is not an option; ignored\n", program.name, name);
}

// FIDELITY 67: -h and -help, the ways other programs are asked for their help, mean --help;
// DOS ignored them like every argument, and a window opened where help was asked for.
const PlatformOption* FindOptionOrHelp(const char* name) {
    if (std::strcmp(name, "-h") == 0 || std::strcmp(name, "-help") == 0)
        return FindPlatformOption("--help");
    return FindPlatformOption(name);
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

// --help: the usage line, the program's own text, the options that mean something to it, the
// exit codes it can give, and where to read more: the manual page of an installed program, the
// README of one that runs from the source tree (the manual pages come with the install).
[[noreturn]] void WriteHelp(const PlatformProgram& program) {
    std::printf("Usage: %s [options]\n%s\nOptions:\n", program.name, program.about);
    for (const PlatformOption& option : kPlatformOptions)
        if (OptionConcerns(option, program.does)) WriteOptionHelp(option, stdout);
    std::printf("\nOther arguments are ignored. Exit codes:\n"
                "  0    %s\n"
                "  1    a platform problem (bad option, bad key script, no display, script "
                "ended)\n"
                "%s"
                "  255  Ctrl-Break (Ctrl+Pause, Ctrl+C, the window closed, SIGTERM, SIGHUP)\n"
                "Other signals that end a process (SIGQUIT, SIGSEGV, SIGUSR1, ...) end it as\n"
                "the signal does, after the unsaved work is written.\n",
                program.normalEnd, program.errorEnds);
    char sourceTree[4096];
    if (ProgramInstallation(sourceTree, sizeof sourceTree) == Installation::SourceTree)
        std::printf("See README.md in %s for the key script and more (the manual page comes\n"
                    "with the install: man %s).\n",
                    sourceTree, program.name);
    else
        std::printf("See man %s for the key script and more.\n", program.name);
    std::exit(0);
}

// Sets what option stands for, with its value (nullptr for an option that takes none).
void TakeOption(const PlatformProgram& program, const PlatformOption& option, const char* value) {
    const char* name = option.name;
    uint64_t number = 0;
    switch (option.id) {
    case OptionId::Help:
        WriteHelp(program);
    case OptionId::Version:
        std::printf("%s %s\n", program.name, kVersion);
        std::exit(0);
    case OptionId::Headless:
        Options.headless = true;
        break;
    case OptionId::Stats:
        Options.stats = true;
        break;
    case OptionId::Script:
        Options.scriptPath = value;
        break;
    case OptionId::Screenshots:
        Options.screenshotsPath = value;
        break;
    case OptionId::Record:
        Options.recordPath = value;
        break;
    case OptionId::Seed:
        if (!ParseNumber(value, 0xFFFFFFFFull, &number))
            BadOption(program.name, name, "needs a number from 0 to 4294967295");
        Options.haveSeed = true;
        Options.seed = uint32_t(number);
        break;
    case OptionId::HeapLimit:
        if (!ParseNumber(value, 0xFFFFFFFFull, &number))
            BadOption(program.name, name, "needs a number of bytes");
        Options.heapLimit = uint32_t(number);
        break;
    case OptionId::Scale:
        if (!ParseNumber(value, 16, &number) || number == 0)
            BadOption(program.name, name, "needs a factor from 1 to 16");
        Options.scale = int(number);
        break;
    case OptionId::Speed:
        if (!std::strcmp(value, "max"))
            Options.speedMax = true;
        else if (!std::strcmp(value, "pc"))
            Options.speedMax = false;
        else
            BadOption(program.name, name, "needs pc or max");
        break;
    case OptionId::Aspect:
        if (!std::strcmp(value, "square"))
            Options.squarePixels = true;
        else if (!std::strcmp(value, "4:3"))
            Options.squarePixels = false;
        else
            BadOption(program.name, name, "needs 4:3 or square");
        break;
    }
}

void ResetOptions(const char* programName) {
    Options = PlatformOptions{};
    Options.programName = programName;
}

} // namespace

void PlatformStartup(int argc, char** argv, const PlatformProgram& program) {
    HoldStandardDescriptors();
    ResetOptions(program.name);
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // --name=value is read as --name value.
        char name[kOptionNameCapacity];
        const char* value = nullptr;
        const char* equals = std::strchr(argument, '=');
        if (std::strncmp(argument, "--", 2) == 0 && equals &&
            size_t(equals - argument) < sizeof name) {
            std::snprintf(name, sizeof name, "%.*s", int(equals - argument), argument);
            value = equals + 1;
        } else {
            std::snprintf(name, sizeof name, "%s", argument);
        }
        const PlatformOption* option = FindOptionOrHelp(name);
        if (option) {
            if (option->value && !value) {
                if (i + 1 >= argc) BadOption(program.name, option->name, "needs a value");
                value = argv[++i];
            }
            Options.given |= 1u << unsigned(option->id);
            TakeOption(program, *option, value);
        } else if (std::strncmp(name, "--", 2) == 0 && name[2]) {
            WarnNotAnOption(program, name);
        }
        // Every other argument is the program's, and the programs ignore theirs.
    }
    const char* programName = program.name;
    if (Options.headless && !Options.scriptPath) {
        std::fprintf(stderr, "%s: --headless needs --script FILE\n", programName);
        std::exit(1);
    }

    FilesStartup();
    RescueCatchDeadlySignals(); // after FilesStartup, whose ignored SIGXFSZ stays ignored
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
    if (program.does & kHandsWorkToRescue) RescueReserve();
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
