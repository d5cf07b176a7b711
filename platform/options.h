// Options: the one table of the platform's options. The start-up's parser, its warning about an
// argument that is almost an option, each program's --help and the web page's reading of its
// args= (a script made from this table at build time) all come from it.
//
// State: none; the table is a constant, defined here so that a build-time tool can read it.
#pragma once

#include <cstdint>
#include <cstdio>

// What the start-up does with an option.
enum class OptionId : uint8_t {
    Headless,
    Script,
    Seed,
    Speed,
    Scale,
    Aspect,
    Stats,
    Record,
    Screenshots,
    HeapLimit,
    Help,
    Version,
};

// What a program does that some options are about (PlatformProgram::does in platform.h). An
// option that needs none of these means something to every program; one that needs some is
// shown in the --help of the programs that do one of them (every program takes every option).
constexpr uint8_t kDrawsRandomNumbers = 1 << 0; // --seed
constexpr uint8_t kRunsOnItsOwn = 1 << 1;       // frames at the PC's pace, not waiting: --speed
// Hands unsaved work to the rescue (rescue.h): no option is about it, but the platform sets the
// rescue's descriptors aside at start-up for such a program alone, so that one that never
// hands any (the show) keeps every descriptor the PC's programs had.
constexpr uint8_t kHandsWorkToRescue = 1 << 2;

// What a host must be able to do for an option to be honoured (PlatformOption::hostNeeds). A
// host that cannot refuses the option at its start (hosts/common/host_options.h), and the web
// page refuses it before the program starts.
constexpr uint8_t kHostRunsUnseen = 1 << 0; // runs with nothing shown: --headless
constexpr uint8_t kHostRecords = 1 << 1;    // records what it shows: --record

struct PlatformOption {
    const char* name;  // "--seed"
    const char* value; // the value's name in the help ("N"), nullptr when it takes none
    const char* help;  // the help text; a '\n' goes on in the help's next line
    uint8_t needs;     // 0, or what a program must do for the option to mean something to it
    OptionId id;
    uint8_t hostNeeds = 0; // what a host must do to honour it (kHostRunsUnseen, ...), or 0
};

// The table, in the order of the --help. Add a row here (and its case in the start-up's
// TakeOption, its line in the programs' manual pages and the README's table) for a new option.
inline constexpr PlatformOption kPlatformOptions[] = {
    {"--headless", nullptr, "run without a window; keys come only from the key script", 0,
     OptionId::Headless, kHostRunsUnseen},
    {"--script", "FILE", "type the keys of the key script FILE (with or without a window)", 0,
     OptionId::Script},
    {"--seed", "N", "seed the random generator with the 32-bit value N, not the clock",
     kDrawsRandomNumbers, OptionId::Seed},
    {"--speed", "pc|max", "run at the PC's pace (the default) or as fast as possible",
     kRunsOnItsOwn, OptionId::Speed},
    {"--scale", "N", "window size: N times 320 x 240 (x 200 with square pixels)", 0,
     OptionId::Scale},
    {"--aspect", "4:3|square", "show pixels as a 4:3 monitor did (the default) or square", 0,
     OptionId::Aspect},
    {"--stats", nullptr, "on exit, frames, seconds and frames per second on standard error", 0,
     OptionId::Stats},
    {"--record", "FILE.gif", "record the window as an animated GIF", 0, OptionId::Record,
     kHostRecords},
    {"--screenshots", "DIR",
     "F12 saves screenshots in DIR (default: the pictures folder,\n"
     "xdg-user-dir PICTURES, else ~/Pictures, else the current one)",
     0, OptionId::Screenshots},
    {"--heap-limit", "BYTES", "let the heap give at most BYTES in all", 0, OptionId::HeapLimit},
    {"--help", nullptr, "this text", 0, OptionId::Help},
    {"--version", nullptr, "the version", 0, OptionId::Version},
};
inline constexpr int kPlatformOptionCount =
    int(sizeof kPlatformOptions / sizeof kPlatformOptions[0]);

// The start-up reads --name=value as --name value only where "--name" is shorter than this; a
// longer argument with an "=" is read whole, as a name (the web page's options.js says the same).
constexpr int kOptionNameCapacity = 32;

// The row of the option called name ("--seed"), nullptr for none.
const PlatformOption* FindPlatformOption(const char* name);

// Whether option means something to a program that does does (kDrawsRandomNumbers, ...).
bool OptionConcerns(const PlatformOption& option, uint8_t does);

// The option's lines in a --help: "  --seed N" padded to the help column, then its help, each
// further line of the help indented to that column.
void WriteOptionHelp(const PlatformOption& option, std::FILE* out);
