// Editor commands: the one table of the editor's command keys. The key pass's dispatch
// (RunCommand), the --help text, the F1 help and the web page's on-screen keys (a script made
// from this table at build time) all come from it, and a test holds the manual page and the
// README to it.
//
// State: none; the tables are constants, defined here so that a build-time tool can read them.
#pragma once

#include <cstdint>

// What the key pass does for a command.
enum class CommandId : uint8_t {
    Paint,
    PickUp,
    NextSlot,
    PreviousSlot,
    Save,
    Load,
    LoadPalette,
    SetWidth,
    SetHeight,
    MirrorImage,
    MirrorWindow,
    FlipImage,
    FlipWindow,
    RotateRight,
    RotateLeft,
    RotateDown,
    RotateUp,
    EraseImage,
    EraseWindow,
    CopyWindow,
    PasteWindow,
    Undo,
    Redo,
    Quit,
};

// The commands that share one line of the F1 help and one row of the page's on-screen keys.
enum class CommandGroup : uint8_t {
    Paint,
    PickUp,
    Slot,
    File,
    Size,
    Mirror,
    Flip,
    RotateRows,
    RotateImage,
    Erase,
    Clipboard,
    History,
    Quit,
};

struct EditorCommand {
    const char* key;    // the key as the help names it: "S", "Ctrl+Z"
    uint8_t codes[2];   // the character codes that run it (a second one, or 0)
    const char* name;   // a word or two, under the key on the page's on-screen key
    const char* help;   // one line of what it does, for --help and the on-screen key's title
    CommandGroup group; // its line of the F1 help
    CommandId id;
};

// The table, in the order the key pass tests the keys (at most one matches). A new command key
// is a row here and its case in the key pass (RunCommand, keyloop.cpp); its item in the manual
// page's KEYS (dist/man/mobedit.6) and in the README's keys follow, as a test demands.
inline constexpr EditorCommand kEditorCommands[] = {
    {"Space", {' ', 0}, "paint", "paint the cell", CommandGroup::Paint, CommandId::Paint},
    {"U",
     {'U', 'u'},
     "pick",
     "pick up the colour under the cursor",
     CommandGroup::PickUp,
     CommandId::PickUp},
    {"S", {'S', 's'}, "save", "save the slot", CommandGroup::File, CommandId::Save},
    {"L", {'L', 'l'}, "load", "load a face", CommandGroup::File, CommandId::Load},
    {"`", {'`', 0}, "palette", "load a palette", CommandGroup::File, CommandId::LoadPalette},
    {"X", {'X', 'x'}, "width", "set the image's width", CommandGroup::Size, CommandId::SetWidth},
    {"Y", {'Y', 'y'}, "height", "set the image's height", CommandGroup::Size, CommandId::SetHeight},
    {"+", {'+', 0}, "slot", "next slot", CommandGroup::Slot, CommandId::NextSlot},
    {"-", {'-', 0}, "slot", "previous slot", CommandGroup::Slot, CommandId::PreviousSlot},
    {"H", {'H', 0}, "mirror", "mirror the image", CommandGroup::Mirror, CommandId::MirrorImage},
    {"h", {'h', 0}, "mirror w", "mirror the window", CommandGroup::Mirror, CommandId::MirrorWindow},
    {"V", {'V', 0}, "flip", "flip the image", CommandGroup::Flip, CommandId::FlipImage},
    {"v", {'v', 0}, "flip w", "flip the window", CommandGroup::Flip, CommandId::FlipWindow},
    {"]",
     {']', 0},
     "rot \u2192",
     "rotate the rows right",
     CommandGroup::RotateRows,
     CommandId::RotateRight},
    {"[",
     {'[', 0},
     "rot \u2190",
     "rotate the rows left",
     CommandGroup::RotateRows,
     CommandId::RotateLeft},
    {".",
     {'.', 0},
     "rot \u2193",
     "rotate the image down",
     CommandGroup::RotateImage,
     CommandId::RotateDown},
    {",",
     {',', 0},
     "rot \u2191",
     "rotate the image up",
     CommandGroup::RotateImage,
     CommandId::RotateUp},
    {"E", {'E', 0}, "erase", "erase the image", CommandGroup::Erase, CommandId::EraseImage},
    {"e", {'e', 0}, "erase w", "erase the window", CommandGroup::Erase, CommandId::EraseWindow},
    {"c", {'c', 0}, "copy w", "copy the window", CommandGroup::Clipboard, CommandId::CopyWindow},
    {"p",
     {'p', 0},
     "paste w",
     "paste into the window",
     CommandGroup::Clipboard,
     CommandId::PasteWindow},
    // FIDELITY 30: undo and redo are additions.
    {"Ctrl+Z",
     {26, 0},
     "undo",
     "undo the last change to the slot (a key or a mouse stroke)",
     CommandGroup::History,
     CommandId::Undo},
    {"Ctrl+Y",
     {25, 0},
     "redo",
     "redo the change undone last",
     CommandGroup::History,
     CommandId::Redo},
    {"Esc",
     {27, 0},
     "quit",
     "end the editor (asking first while a slot is not saved)",
     CommandGroup::Quit,
     CommandId::Quit},
};
inline constexpr int kEditorCommandCount = int(sizeof kEditorCommands / sizeof kEditorCommands[0]);

struct EditorCommandGroup {
    CommandGroup group;
    const char* help; // its line of the F1 help, after the keys of its commands
    uint8_t keyRow;   // its row of the page's on-screen keys: 0 moves and paints, 1 the rest
};

// The groups, in the order of the F1 help and the on-screen keys.
inline constexpr EditorCommandGroup kEditorCommandGroups[] = {
    {CommandGroup::Paint, "paint", 0},
    {CommandGroup::PickUp, "pick up colour", 0},
    {CommandGroup::Slot, "next, previous slot (0 to 9)", 0},
    {CommandGroup::File, "save, load a face; load palette", 1},
    {CommandGroup::Size, "width, height 1-80 (300 gives 44)", 1},
    {CommandGroup::Mirror, "mirror the image, the window", 1},
    {CommandGroup::Flip, "flip the image, the window", 1},
    {CommandGroup::RotateRows, "rotate the rows right, left", 1},
    {CommandGroup::RotateImage, "rotate the image down, up", 1},
    {CommandGroup::Erase, "erase the image, the window", 1},
    {CommandGroup::Clipboard, "copy, paste the window", 1},
    {CommandGroup::History, "undo, redo in the slot", 1},
    {CommandGroup::Quit, "quit (asks first if unsaved)", 1},
};

// The character code that runs the command id first (0 for none).
constexpr uint8_t CommandCode(CommandId id) {
    for (const EditorCommand& command : kEditorCommands)
        if (command.id == id) return command.codes[0];
    return 0;
}

// The command that the character code runs, or nullptr for none.
const EditorCommand* FindEditorCommand(uint8_t code);

// The commands' lines of the F1 help (a line per group: its keys, then its help) and of the
// --help (a line per command), each line ending in '\n', into out; false when size is short.
bool WriteCommandHelp(char* out, int size);
bool WriteCommandList(char* out, int size);
