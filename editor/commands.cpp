// Editor commands: the look-up of the table and the help made from it (commands.h).
#include "editor/commands.h"

#include <cstdio>
#include <cstring>

namespace {

// The help's key column: the keys, then at least two blanks, the help from this column on.
constexpr int kF1KeyColumn = 7;
constexpr int kListKeyColumn = 10;

// Appends a line "KEYS  help\n" with the help from column (at least two blanks after the keys)
// to out at *used; false when it does not fit.
bool AppendLine(char* out, int size, int* used, const char* indent, const char* keys, int column,
                const char* help) {
    int pad = column - int(std::strlen(keys));
    if (pad < 2) pad = 2;
    int n = std::snprintf(out + *used, size_t(size - *used), "%s%s%*s%s\n", indent, keys, pad, "",
                          help);
    if (n < 0 || *used + n >= size) return false;
    *used += n;
    return true;
}

} // namespace

const EditorCommand* FindEditorCommand(uint8_t code) {
    if (code == 0) return nullptr;
    for (const EditorCommand& command : kEditorCommands)
        if (command.codes[0] == code || command.codes[1] == code) return &command;
    return nullptr;
}

bool WriteCommandHelp(char* out, int size) {
    int used = 0;
    out[0] = 0;
    for (const EditorCommandGroup& group : kEditorCommandGroups) {
        char keys[64] = "";
        for (const EditorCommand& command : kEditorCommands) {
            if (command.group != group.group) continue;
            if (keys[0]) std::strncat(keys, " ", sizeof keys - std::strlen(keys) - 1);
            std::strncat(keys, command.key, sizeof keys - std::strlen(keys) - 1);
        }
        if (!AppendLine(out, size, &used, "", keys, kF1KeyColumn, group.help)) return false;
    }
    return true;
}

bool WriteCommandList(char* out, int size) {
    int used = 0;
    out[0] = 0;
    for (const EditorCommand& command : kEditorCommands)
        if (!AppendLine(out, size, &used, "  ", command.key, kListKeyColumn, command.help))
            return false;
    return true;
}
