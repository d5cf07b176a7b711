// Palette command: conversion between palette formats, and the --palette option.
#include "facetool/palette_command.h"

#include "facetool/report.h"

namespace {

ToolPalette palette;

// The format given by option, else by the file's extension; kPaletteUnknown (with a message
// that says how to name it) when neither says.
PaletteFormat FormatFor(const char* fileName, PaletteFormat given, const char* option) {
    if (given != kPaletteUnknown) return given;
    PaletteFormat format = PaletteFormatOfFile(fileName);
    if (format == kPaletteUnknown)
        ReportError(fileName,
                    "cannot tell the palette format from the name; give %s col, gpl, pal, act, "
                    "png or raw",
                    option);
    return format;
}

} // namespace

bool ReadPaletteOption(const ToolOptions* options, ToolPalette* into) {
    PaletteFormat format = FormatFor(options->palette, options->paletteFormat, "--palette-format");
    return format != kPaletteUnknown &&
           ReadPalette(options->palette, format, "--palette-format", into);
}

int RunPaletteCommand(const ToolOptions* options) {
    PaletteFormat from = FormatFor(options->input, options->from, "--from");
    if (from == kPaletteUnknown) return kExitUsage;
    PaletteFormat to = FormatFor(options->output, options->to, "--to");
    if (to == kPaletteUnknown) return kExitUsage;
    // The output first: a refusal to replace it comes before anything the input would say.
    OutputFile out;
    if (!OutputBegin(&out, options->output, options->force)) return kExitFailed;
    if (!ReadPalette(options->input, from, "--from", &palette)) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    if (!WritePaletteTo(&out, to, &palette)) {
        OutputAbandon(&out); // the failure has been told: by the output or by the PNG writer
        return kExitFailed;
    }
    int rounded = to == kPaletteCol ? PaletteRounded(&palette) : 0;
    if (rounded > 0)
        ReportNote(options->output, "%d of %d colour%s rounded to the show's levels", rounded,
                   palette.count, Plural(palette.count));
    return OutputFinish(&out) ? kExitOk : kExitFailed;
}
