// Face list reader: names one per line, at most 12 characters, CR ends a line, Ctrl-Z ends the
// list (the rules are spelled out in facelist.h).
#include "facelib/facelist.h"

namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kCtrlZ = 26;

bool EndsName(int byte) {
    return byte < 0 || byte == kCarriageReturn || byte == kCtrlZ;
}

} // namespace

uint16_t FaceListAtEnd(TextFile* list, bool* atEnd) {
    int byte = -1;
    uint16_t result = TextPeekByte(list, &byte);
    if (result != 0) return result;
    *atEnd = byte < 0 || byte == kCtrlZ;
    return 0;
}

uint16_t ReadFaceListName(TextFile* list, FaceListName* name) {
    name->length = 0;
    name->cut = false;
    int byte = -1;
    for (;;) {
        uint16_t result = TextPeekByte(list, &byte);
        if (result != 0) return result;
        if (EndsName(byte)) break;
        if (name->length == kFaceNameLength) {
            name->cut = true;
            break;
        }
        name->text[name->length++] = static_cast<char>(byte);
        result = TextGetByte(list, &byte);
        if (result != 0) return result;
    }
    name->text[name->length] = 0;

    // The rest of the line, up to and including its CR and one LF right after it; a Ctrl-Z and
    // the end of the file stay where they are.
    for (;;) {
        uint16_t result = TextPeekByte(list, &byte);
        if (result != 0) return result;
        if (byte < 0 || byte == kCtrlZ) return 0;
        result = TextGetByte(list, &byte);
        if (result != 0) return result;
        if (byte == kCarriageReturn) {
            result = TextPeekByte(list, &byte);
            if (result != 0) return result;
            if (byte == kLineFeed) return TextGetByte(list, &byte);
            return 0;
        }
    }
}
