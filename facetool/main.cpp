// facetool: palettes and faces from and to the files people already have, contact sheets of a
// face list, and a check of a face list as the show reads it. An ordinary command-line tool: it
// starts no window and reads its own options.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "facetool/check.h"
#include "facetool/face_list_command.h"
#include "facetool/face_png.h"
#include "facetool/icon.h"
#include "facetool/options.h"
#include "facetool/palette_command.h"
#include "facetool/report.h"
#include "facetool/sheet.h"
#include "platform/safe_write.h"
#include "platform/version.h"

namespace {

const char kUsage[] =
    "Usage: facetool COMMAND [OPTIONS]\n"
    "Palettes and faces for mobedit and tumblemob, from and to the files people already have.\n"
    "\n"
    "Commands:\n"
    "  palette IN -o OUT [--from FMT] [--to FMT] [--force]\n"
    "      Convert a palette. FMT is col (this system's palette file: 768 bytes of levels\n"
    "      0..63), gpl (GIMP), pal (JASC), act (Photoshop colour table) or png (an indexed\n"
    "      PNG's palette); each file's format comes from its extension unless given.\n"
    "      Example: facetool palette pixelart.gpl -o x.col\n"
    "  export FACE --palette PAL -o OUT.png [--scale N] [--force]\n"
    "      A face file as an indexed PNG in the palette's colours, colour 0 transparent;\n"
    "      each pixel N x N (1 to 16, default 1).\n"
    "      Example: facetool export smile.fac --palette x.col -o smile.png --scale 4\n"
    "  import IN.png --palette PAL -o FACE [--scale N] [--force]\n"
    "      A PNG as a face file of up to 255 x 255, each N x N block one pixel (default 1).\n"
    "      An indexed PNG in the palette's colours keeps its indices; any other picture\n"
    "      takes the nearest colour of the palette (never colour 0) for each pixel; pixels\n"
    "      less than half opaque become colour 0.\n"
    "      Example: facetool import drawing.png --palette x.col -o smile.fac\n"
    "  sheet LIST --palette PAL -o OUT.png [--scale N] [--force]\n"
    "      Every face that the face list names, with its name, as the show reads the list;\n"
    "      each pixel N x N (1 to 4, default 2).\n"
    "      Example: facetool sheet faces.dat --palette x.col -o sheet.png\n"
    "  check LIST\n"
    "      Each line of the face list as the show reads it, whether its face file opens, its\n"
    "      size, and warnings. Exits with 0 when the show would load the list, otherwise\n"
    "      with the run-time error number that the show would end with.\n"
    "      Example: facetool check faces.dat\n"
    "  list NAME... -o LIST [--force]\n"
    "      A face list naming the face files given, each line ended by CR LF as the show\n"
    "      needs (a line feed alone, as text editors on Linux end lines, is no line end).\n"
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
    "  -f, --force             replace an output file that exists\n"
    "  -h, --help              this text;  --version  the version\n"
    "\n"
    "Exit codes: 0 done; 1 an input could not be used or an output not written; 64 a wrong\n"
    "command line; check: the show's run-time error number (2 file not found, 3 path not\n"
    "found, 5 access denied, 100 a face file too short).\n";

enum Command { kNoCommand, kPalette, kExport, kImport, kSheet, kCheck, kList, kIcon };

struct CommandName {
    const char* name;
    Command command;
};
constexpr CommandName kCommands[] = {
    {"palette", kPalette}, {"export", kExport}, {"import", kImport}, {"sheet", kSheet},
    {"check", kCheck},     {"list", kList},     {"icon", kIcon},
};

ToolOptions options;
Command command = kNoCommand;

int UsageError(const char* message, const char* detail) {
    ReportError(nullptr, "%s%s", message, detail ? detail : "");
    std::fprintf(stderr, "Try 'facetool --help'.\n");
    return kExitUsage;
}

bool FormatArgument(const char* text, PaletteFormat* format) {
    *format = PaletteFormatNamed(text);
    return *format != kPaletteUnknown;
}

// Reads argv into command and options; 0 when they hold a command to run, -1 after --help or
// --version, else the usage error's exit code.
int ParseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool takesValue = true;
        if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return -1;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::printf("facetool %s\n", kVersion);
            return -1;
        }
        if (std::strcmp(argument, "-f") == 0 || std::strcmp(argument, "--force") == 0) {
            options.force = true;
            takesValue = false;
        } else if (std::strcmp(argument, "-o") == 0 || std::strcmp(argument, "--output") == 0) {
            if (value) options.output = value;
        } else if (std::strcmp(argument, "--palette") == 0) {
            if (value) options.palette = value;
        } else if (std::strcmp(argument, "--palette-format") == 0 ||
                   std::strcmp(argument, "--from") == 0 || std::strcmp(argument, "--to") == 0) {
            PaletteFormat* format = argument[2] == 'p'   ? &options.paletteFormat
                                    : argument[2] == 'f' ? &options.from
                                                         : &options.to;
            if (value && !FormatArgument(value, format))
                return UsageError("unknown palette format (col, gpl, pal, act or png): ", value);
        } else if (std::strcmp(argument, "--scale") == 0) {
            if (value) {
                char* end = nullptr;
                long scale = std::strtol(value, &end, 10);
                if (*end != 0 || scale < 1 || scale > kMaxScale)
                    return UsageError("--scale takes a number from 1 to 16, not ", value);
                options.scale = int(scale);
            }
        } else if (std::strcmp(argument, "--size") == 0) {
            if (value) {
                char* end = nullptr;
                long size = std::strtol(value, &end, 10);
                if (*end != 0 || size < kMinIconSize || size > kMaxIconSize)
                    return UsageError("--size takes a number from 16 to 512, not ", value);
                options.size = int(size);
            }
        } else if (argument[0] == '-' && argument[1] != 0) {
            return UsageError("unknown option ", argument);
        } else {
            takesValue = false;
            if (command == kNoCommand) {
                for (const CommandName& entry : kCommands)
                    if (std::strcmp(argument, entry.name) == 0) command = entry.command;
                if (command == kNoCommand) return UsageError("unknown command ", argument);
            } else if (command == kList) {
                if (options.nameCount == kMaxListNames)
                    return UsageError("too many names for one list; the most is 1000", nullptr);
                options.names[options.nameCount++] = argument;
                if (!options.input) options.input = argument;
            } else if (!options.input) {
                options.input = argument;
            } else {
                return UsageError("one input file only; also given: ", argument);
            }
        }
        if (takesValue) {
            if (!value) return UsageError(argument, " needs a value");
            ++i;
        }
    }
    if (command == kNoCommand) return UsageError("no command given", nullptr);
    if (!options.input)
        return UsageError(command == kList ? "no face file name given" : "no input file given",
                          nullptr);
    bool writes = command != kCheck;
    if (writes && !options.output) return UsageError("no output file given (-o FILE)", nullptr);
    bool needsPalette =
        command == kExport || command == kImport || command == kSheet || command == kIcon;
    if (needsPalette && !options.palette)
        return UsageError("this command needs --palette FILE", nullptr);
    if (command == kSheet && options.scale > kMaxSheetScale)
        return UsageError("--scale takes a number from 1 to 4 in a sheet, not ",
                          std::to_string(options.scale).c_str());
    if (command == kIcon && !options.size) return UsageError("icon needs --size N", nullptr);
    return 0;
}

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
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    int error = errno;
    ReportError(nullptr, "standard output could not be written whole: %s",
                std::strerror(error ? error : EIO));
    return code == kExitOk ? kExitFailed : code;
}

} // namespace

int main(int argc, char** argv) {
    SafeWriteRemoveTemporariesOnSignals();
    int parsed = ParseArguments(argc, argv);
    if (parsed < 0) return CheckStandardOutput(kExitOk);
    if (parsed > 0) return parsed;
    return CheckStandardOutput(Run());
}
