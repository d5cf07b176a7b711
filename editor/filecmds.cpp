// File and size commands: Save, Load, Palette Load, the width and height commands and the
// console prompts and number reads they share.
#include "editor/filecmds.h"

void SaveFace() {}
void LoadFace() {}
void LoadEditorPalette() {}
void SetImageWidth() {}
void SetImageHeight() {}
void PromptFileName(const char*, char* name, int capacity) {
    if (capacity > 0) name[0] = 0;
}
int32_t ReadConsoleNumber() {
    return 0;
}
bool ConvertNumberToken(const char*, int, int32_t*) {
    return false;
}
void ClearPromptArea() {}
