// Build-time tool: writes the editor's command table (editor/commands.h) as the web page's
// editor_commands.js, from which the page's on-screen keys (keystrip.js) make their buttons.
//
// Usage: write_commands_js OUTPUT.js
#include <cstdio>

#include "editor/commands.h"

namespace {

// A JavaScript string literal of text (the table holds printable text, UTF-8 included).
void WriteString(std::FILE* out, const char* text) {
    std::fputc('\'', out);
    for (const char* c = text; *c; ++c) {
        if (*c == '\'' || *c == '\\') std::fputc('\\', out);
        std::fputc(*c, out);
    }
    std::fputc('\'', out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_commands_js OUTPUT.js\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "write_commands_js: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fputs("// Made at build time from editor/commands.h: the editor's command keys, in the\n"
               "// order of its F1 help. key: as the help names it; code: the character code it\n"
               "// types; name: a word or two for its on-screen key; help: what it does; row: its\n"
               "// row of the on-screen keys.\n"
               "'use strict';\n\n"
               "const FacesEditorCommands = [\n",
               out);
    for (const EditorCommandGroup& group : kEditorCommandGroups) {
        for (const EditorCommand& command : kEditorCommands) {
            if (command.group != group.group) continue;
            std::fputs("  { key: ", out);
            WriteString(out, command.key);
            std::fprintf(out, ", code: %d, name: ", command.codes[0]);
            WriteString(out, command.name);
            std::fputs(", help: ", out);
            WriteString(out, command.help);
            std::fprintf(out, ", row: %d },\n", group.keyRow);
        }
    }
    std::fputs("];\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
