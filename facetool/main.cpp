// facetool: palettes and faces from and to the files people already have, contact sheets of a
// face list, and a check of a face list as the show reads it. An ordinary command-line tool: it
// starts no window and reads its own options.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "facetool/check.h"
#include "facetool/face_list_command.h"
#include "facetool/face_png.h"
#include "facetool/icon.h"
#include "facetool/options.h"
#include "facetool/palette_command.h"
#include "facetool/report.h"
#include "facetool/sheet.h"
#include "platform/nearest_name.h"
#include "platform/safe_write.h"
#include "platform/standard_descriptors.h"
#include "platform/version.h"

namespace {

// Printed by --help through fputs, not printf, so a percent sign here needs no doubling. The
// limits are typed out as words (scale 1 to 16, sheet scale 1 to 4, icon 16 to 512), so a change
// to kMaxScale, kMaxSheetScale, kMinIconSize or kMaxIconSize has to be made here by hand too.
const char kUsage[] =
    "Usage: facetool COMMAND [OPTIONS]\n"
    "Palettes and faces for mobedit and tumblemob, from and to the files people already have.\n"
    "\n"
    "Commands:\n"
    "  palette IN -o OUT [--from FMT] [--to FMT] [--force]\n"
    "      Convert a palette. FMT is col (this system's palette file: 768 bytes of levels\n"
    "      0..63), gpl (GIMP), pal (JASC, RIFF or 768 raw bytes), act (Photoshop colour\n"
    "      table), png (16 x 16 swatches, or an indexed PNG's palette) or raw (3 bytes a\n"
    "      colour, as emulators' palettes); each file's format comes from its extension\n"
    "      unless given. 8-bit colours stay 8-bit but in a col, which rounds them to levels.\n"
    "      Colours after a short palette's are black, as in the show.\n"
    "      Example: facetool palette pixelart.gpl -o x.col\n"
    "  export FACE --palette PAL -o OUT.png [--scale N] [--force]\n"
    "      A face file as an indexed PNG in the palette's colours, colour 0 transparent;\n"
    "      each pixel N x N (1 to 16, default 1).\n"
    "      Example: facetool export smile.fac --palette x.col -o smile.png --scale 4\n"
    "  import IN.png --palette PAL -o FACE [--scale N] [--opaque-zero] [--force]\n"
    "      A PNG as a face file of up to 255 x 255, each N x N block one pixel (default 1).\n"
    "      An indexed PNG in the palette's colours keeps its indices (index 0 is colour 0,\n"
    "      transparent in faces; --opaque-zero gives its opaque pixels the nearest other\n"
    "      colour); any other picture takes for each pixel the nearest of colours 1 to 255\n"
    "      of the palette as the show has it; pixels less than half opaque become colour 0.\n"
    "      Example: facetool import drawing.png --palette x.col -o smile.fac\n"
    "  sheet LIST --palette PAL -o OUT.png [--scale N] [--force]\n"
    "      Every face that the face list names, with its name, as the show reads the list;\n"
    "      each pixel N x N (1 to 4, default 2). Fails when not one face loads.\n"
    "      Example: facetool sheet faces.dat --palette x.col -o sheet.png\n"
    "  check LIST\n"
    "      Each line of the face list as the show reads it, whether its face file opens, its\n"
    "      size, and warnings. Exits with 0 when the show would load the list, otherwise\n"
    "      with the run-time error number that the show would end with.\n"
    "      Example: facetool check faces.dat\n"
    "  list NAME... -o LIST [--force]\n"
    "      A face list naming the face files given, each line ended by CR LF as the show\n"
    "      needs (a line feed alone, as text editors on Linux end lines, is no line end).\n"
    "      Each must be a face file the show can load from the list's folder.\n"
    "      Example: facetool list smile.fac grin.fac -o faces.dat\n"
    "  icon FACE --palette PAL -o OUT.png --size N [--force]\n"
    "      A face as a square N x N PNG icon (16 to 512), scaled by the largest whole\n"
    "      factor that fits and centred on a transparent ground.\n"
    "      Example: facetool icon smile.fac --palette x.col -o smile-64.png --size 64\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE       the file to write\n"
    "  --palette FILE          the palette of the faces (any of the formats above)\n"
    "  --palette-format FMT    the --palette file's format, when its extension does not say\n"
    "  --from FMT, --to FMT    the formats of palette's input and output\n"
    "  --scale N               pixel size in the PNG written\n"
    "  --size N                the side of an icon\n"
    "  --opaque-zero           import: opaque pixels of colour 0, and indices outside the\n"
    "                          PNG's palette, take the nearest other colour, not colour 0\n"
    "  -f, --force             replace an output file that exists\n"
    "  -h, --help              this text;  --version  the version\n"
    "An option's value may also follow \"=\": --palette=x.col.\n"
    "\n"
    "Exit codes: 0 done; 1 an input could not be used or an output not written; 64 a wrong\n"
    "command line; check: the show's run-time error number (2 file not found, 3 path not\n"
    "found, 4 too many open files, 5 access denied, 100 a face file too short).\n";

// kNoCommand stands for "no command word read yet". A new command needs a row in kCommands and a
// case in Run; the checks at the end of ParseArguments demand an output file of it but no palette
// unless it is named there.
enum Command { kNoCommand, kPalette, kExport, kImport, kSheet, kCheck, kList, kIcon };

struct CommandName {
    const char* name;
    Command command;
};
// Serves twice: TakeWord looks the command up here, and UnknownCommand offers these names as
// corrections.
constexpr CommandName kCommands[] = {
    {"palette", kPalette}, {"export", kExport}, {"import", kImport}, {"sheet", kSheet},
    {"check", kCheck},     {"list", kList},     {"icon", kIcon},
};

// Ties a row of kOptions to the code that acts on it. Options with a value are stored by
// TakeValue; flags are handled in ParseArguments, where a flag that is not help, version or force
// sets opaqueZero, so a new flag needs a branch of its own there.
enum OptionId {
    kOptionOutput,
    kOptionPaletteFile,
    kOptionPaletteFormat,
    kOptionFrom,
    kOptionTo,
    kOptionScale,
    kOptionSize,
    kOptionForce,
    kOptionOpaqueZero,
    kOptionHelp,
    kOptionVersion
};

struct OptionName {
    const char* name;      // --name, also written --name=VALUE when it takes a value
    const char* shortName; // -x, or null
    // When true and no "=" is given, the next argument is taken as the value whatever it looks
    // like: in "-o --force" the output file is named "--force".
    bool takesValue;
    OptionId id;
};
// The order of the rows does not matter for the lookup, since FindOption compares whole names:
// "--palette" cannot be taken for "--palette-format".
constexpr OptionName kOptions[] = {
    {"--output", "-o", true, kOptionOutput},
    {"--palette", nullptr, true, kOptionPaletteFile},
    {"--palette-format", nullptr, true, kOptionPaletteFormat},
    {"--from", nullptr, true, kOptionFrom},
    {"--to", nullptr, true, kOptionTo},
    {"--scale", nullptr, true, kOptionScale},
    {"--size", nullptr, true, kOptionSize},
    {"--force", "-f", false, kOptionForce},
    {"--opaque-zero", nullptr, false, kOptionOpaqueZero},
    {"--help", "-h", false, kOptionHelp},
    {"--version", nullptr, false, kOptionVersion},
};
constexpr int kOptionCount = int(std::size(kOptions));

// Filled by ParseArguments and then only handed to the commands by Run. The file names are
// pointers into argv, not copies, which holds because argv lives as long as the program. A null
// pointer or a 0 in scale or size means that the option was not given.
ToolOptions options;
Command command = kNoCommand;

// The result is never 0, so callers can return it directly as their own failure. The detail
// follows the message with nothing between them, so a message must bring its own blank or colon.
// Both go in as arguments of a fixed format, which keeps a percent sign in a user's word from
// being read as a conversion.
int UsageError(const char* message, const char* detail) {
    ReportError(nullptr, "%s%s", message, detail ? detail : "");
    std::fprintf(stderr, "Try 'facetool --help'.\n");
    return kExitUsage;
}

// "unknown option --pallete (did you mean --palette?)", for a name that is none of candidates.
int UnknownName(const char* what, const char* name, const char* const* candidates, int count) {
    // Null when there is no name to suggest; the message then ends with the unknown name.
    const char* nearest = NearestName(name, candidates, count);
    std::string message = std::string(what) + name;
    if (nearest) message += std::string(" (did you mean ") + nearest + "?)";
    return UsageError(message.c_str(), nullptr);
}

int UnknownOption(const char* name) {
    // Room for a long and a short name for each option. The 11 rows give 22 places, of which 14
    // are filled, as only three options have a short name; count, not the array's size, is what
    // gets passed on.
    const char* names[2 * kOptionCount];
    int count = 0;
    for (const OptionName& option : kOptions) {
        names[count++] = option.name;
        if (option.shortName) names[count++] = option.shortName;
    }
    return UnknownName("unknown option ", name, names, count);
}

int UnknownCommand(const char* name) {
    const char* names[std::size(kCommands)];
    int count = 0;
    for (const CommandName& entry : kCommands) names[count++] = entry.name;
    return UnknownName("unknown command ", name, names, count);
}

// The option that argument names (--name, --name=VALUE or -x); *inlineValue is what follows the
// "=", null without one. Null when it names none.
const OptionName* FindOption(const char* argument, const char** inlineValue) {
    *inlineValue = nullptr;
    // Only a long option is split at "=". A short one is compared whole, so "-o=x.png" does not
    // match "-o".
    const char* equals =
        std::strncmp(argument, "--", 2) == 0 ? std::strchr(argument, '=') : nullptr;
    // For "--scale=4" the length is 7, covering "--scale", and the inline value becomes "4".
    size_t length = equals ? size_t(equals - argument) : std::strlen(argument);
    for (const OptionName& option : kOptions) {
        // The length must agree as well as the bytes, so abbreviations such as "--pal" are not
        // accepted.
        bool named =
            std::strlen(option.name) == length && std::strncmp(argument, option.name, length) == 0;
        if (!named && !equals && option.shortName && std::strcmp(argument, option.shortName) == 0)
            named = true;
        if (named) {
            // Points into the argument itself. For "--scale=" it is an empty string, not null,
            // which lets ParseArguments tell a missing value from an absent "=".
            if (equals) *inlineValue = equals + 1;
            return &option;
        }
    }
    return nullptr;
}

// Sets the option's value; 0, or the usage error's exit code.
int TakeValue(const OptionName* option, const char* value) {
    switch (option->id) {
    case kOptionOutput:
        options.output = value;
        return 0;
    case kOptionPaletteFile:
        options.palette = value;
        return 0;
    case kOptionPaletteFormat:
    case kOptionFrom:
    case kOptionTo: {
        // The three format options differ only in the field they set, so they share the lookup and
        // its error message.
        PaletteFormat* format = option->id == kOptionPaletteFormat ? &options.paletteFormat
                                : option->id == kOptionFrom        ? &options.from
                                                                   : &options.to;
        *format = PaletteFormatNamed(value);
        if (*format != kPaletteUnknown) return 0;
        const char* names[] = {"col", "gpl", "pal", "act", "png", "raw"};
        return UnknownName("unknown palette format (col, gpl, pal, act, png or raw): ", value,
                           names, int(std::size(names)));
    }
    case kOptionScale:
    case kOptionSize: {
        bool scale = option->id == kOptionScale;
        // The limits are those of the option, not of the command, which may not have been read
        // yet. "--scale 8 sheet" passes here and is refused by ParseArguments once the whole line
        // is known.
        long lowest = scale ? 1 : kMinIconSize;
        long highest = scale ? kMaxScale : kMaxIconSize;
        char* end = nullptr;
        long number = std::strtol(value, &end, 10);
        // Refuses a value without digits (end has not moved), one with something after the number,
        // such as "4x", and one out of range. A number too large for long needs no look at errno:
        // strtol returns the largest or smallest long, which lies outside both ranges. What passes
        // therefore fits an int.
        if (end == value || *end != 0 || number < lowest || number > highest) {
            std::string message = std::string(option->name) + " takes a number from " +
                                  std::to_string(lowest) + " to " + std::to_string(highest) +
                                  ", not ";
            return UsageError(message.c_str(), value);
        }
        (scale ? options.scale : options.size) = int(number);
        return 0;
    }
    // ParseArguments deals with the flags before it would call TakeValue. They are listed so that
    // the switch names each OptionId and a compiler can point out a new one left unhandled.
    case kOptionForce:
    case kOptionOpaqueZero:
    case kOptionHelp:
    case kOptionVersion:
        break;
    }
    return 0;
}

// A word that is no option: the command, then its input (list: every name).
int TakeWord(const char* argument) {
    // The first word is the command wherever it stands among the options, so "--scale 4 export
    // smile.fac" works. Later words are never looked up as commands.
    if (command == kNoCommand) {
        for (const CommandName& entry : kCommands)
            if (std::strcmp(argument, entry.name) == 0) command = entry.command;
        return command == kNoCommand ? UnknownCommand(argument) : 0;
    }
    if (command == kList) {
        // Tested before the store below, which would otherwise write past the end of names. The
        // message spells the limit in digits, so it has to change along with kMaxListNames.
        if (options.nameCount == kMaxListNames)
            return UsageError("too many names for one list; the most is 1000", nullptr);
        options.names[options.nameCount++] = argument;
        // RunList reads names, not input; the first name is put here so that the one test for a
        // missing input in ParseArguments covers this command too.
        if (!options.input) options.input = argument;
        return 0;
    }
    if (options.input) return UsageError("one input file only; also given: ", argument);
    options.input = argument;
    return 0;
}

// Reads argv into command and options; 0 when they hold a command to run, -1 after --help or
// --version, else the usage error's exit code.
int ParseArguments(int argc, char** argv) {
    // Stops at the first error, and at the first --help or --version, without looking at what
    // follows. An option given twice keeps its last value, as "--scale 2 --scale 3" gives 3.
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // A lone "-" and an empty argument count as words. Anything longer that starts with a dash
        // is an option, "--" included, so a file with such a name has to be given as "./-name".
        if (argument[0] != '-' || argument[1] == 0) {
            if (int error = TakeWord(argument)) return error;
            continue;
        }
        const char* inlineValue = nullptr;
        const OptionName* option = FindOption(argument, &inlineValue);
        if (!option) {
            const char* equals = std::strchr(argument, '=');
            // Cut at the "=" so that the search for a near name sees "--pallete" and not
            // "--pallete=x.col".
            std::string name(argument, equals ? size_t(equals - argument) : std::strlen(argument));
            return UnknownOption(name.c_str());
        }
        if (!option->takesValue) {
            if (inlineValue) return UsageError(option->name, " takes no value");
            // Acts at once, before the checks below the loop, so --help needs neither a command
            // nor any files.
            if (option->id == kOptionHelp) {
                std::fputs(kUsage, stdout);
                return -1;
            }
            if (option->id == kOptionVersion) {
                std::printf("facetool %s\n", kVersion);
                return -1;
            }
            (option->id == kOptionForce ? options.force : options.opaqueZero) = true;
            continue;
        }
        const char* value = inlineValue;
        // The increment skips the value, which would otherwise be read again as a word or an
        // option.
        if (!value && i + 1 < argc) value = argv[++i];
        // Two ways to lack a value: the option is the last argument, or its "=" has nothing after
        // it. In the second case the message takes the name from the table, which leaves out the
        // "=".
        if (!value || (inlineValue && !*inlineValue))
            return UsageError(inlineValue ? option->name : argument, " needs a value");
        if (int error = TakeValue(option, value)) return error;
    }
    // The checks from here on need the whole line, because options and words may come in any
    // order.
    if (command == kNoCommand) return UsageError("no command given", nullptr);
    if (!options.input)
        return UsageError(command == kList ? "no face file name given" : "no input file given",
                          nullptr);
    // The check command is the one that needs no output file, as its result is its text and exit
    // code.
    bool writes = command != kCheck;
    if (writes && !options.output) return UsageError("no output file given (-o FILE)", nullptr);
    bool needsPalette =
        command == kExport || command == kImport || command == kSheet || command == kIcon;
    if (needsPalette && !options.palette)
        return UsageError("this command needs --palette FILE", nullptr);
    // A scale of 0 (not given) passes here, and the command then uses its own default.
    if (command == kSheet && options.scale > kMaxSheetScale)
        return UsageError("--scale takes a number from 1 to 4 in a sheet, not ",
                          std::to_string(options.scale).c_str());
    // A 0 can only mean that the option is absent, since TakeValue accepts no size below
    // kMinIconSize.
    if (command == kIcon && !options.size) return UsageError("icon needs --size N", nullptr);
    return 0;
}

// Returns the command's own exit code unchanged; for check that is a run-time error number such as
// 2 or 100. The return after the switch is for kNoCommand, which ParseArguments has already
// refused.
int Run() {
    switch (command) {
    case kPalette:
        return RunPaletteCommand(&options);
    case kExport:
        return RunExport(&options);
    case kImport:
        return RunImport(&options);
    case kSheet:
        return RunSheet(&options);
    case kCheck:
        return RunCheck(&options);
    case kList:
        return RunList(&options);
    case kIcon:
        return RunIcon(&options);
    case kNoCommand:
        break;
    }
    return kExitUsage;
}

// Standard output is an output too: text that could not be written whole (a full disk, a
// closed pipe) is a failure, not a success.
int CheckStandardOutput(int code) {
    // Both tests are needed: fflush reports a failure to write what is still buffered, while
    // ferror remembers an earlier write that failed even if the last flush succeeds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    // Saved first, because the reporting that follows may change errno. It can be 0 when only
    // ferror tells of the failure, and EIO then gives the message a real cause.
    int error = errno;
    ReportError(nullptr, "standard output could not be written whole: %s",
                std::strerror(error ? error : EIO));
    // A failure already found keeps its code, so a check that ended with 2 still exits with 2;
    // only a success turns into kExitFailed.
    return code == kExitOk ? kExitFailed : code;
}

} // namespace

int main(int argc, char** argv) {
    // These two calls stay ahead of Run, under which the commands open their files and begin their
    // outputs.
    HoldStandardDescriptors();
    SafeWriteRemoveTemporariesOnSignals();
    int parsed = ParseArguments(argc, argv);
    // The help or version text is all that was asked for, so failing to write it has to show in
    // the exit code.
    if (parsed < 0) return CheckStandardOutput(kExitOk);
    if (parsed > 0) return parsed;
    int code = Run();
    // Comes before the check of standard output, so that anything it still writes there is covered
    // by that check.
    ReportFlush();
    return CheckStandardOutput(code);
}
