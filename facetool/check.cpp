// List check: every line of a face list as the show reads it, and what the show will make of it.
#include "facetool/check.h"

#include <cstdio>
#include <cstring>

#include "facelib/facelist.h"
#include "facelib/faces.h"
#include "facetool/face_files.h"
#include "facetool/face_png.h"
#include "facetool/report.h"
#include "platform/files.h"

namespace {

// The DOS end-of-text byte. It is also the seventh byte of a PNG signature, which is why
// LookAtListBytes reads a little past the first one it meets.
constexpr int kCtrlZ = 26;
constexpr int kPreviewBytes = 40;

// The open list: RunCheck reads its lines, and ReportCtrlZ reads on from the place where they
// ended.
TextFile list;
// The last face file read. CheckFace has it filled anew for each name, and WarnAboutFace depends
// on that having succeeded.
ToolFace face;

struct CheckState {
    // Counts empty lines and lines the show does not read too, so that it stays the line's number
    // in the file.
    int line;     // lines read so far
    // Stands still once stopLine is set, since the show loads nothing after it stops.
    int faces;    // faces the show loads
    // Set once, by the first face that fails. Line numbers start at 1, so 0 is free to mean that
    // nothing has failed.
    int stopLine; // the line where the show stops, 0 while it does not
    uint16_t stopError;
    int warnings;
    FaceListName first; // the first face's name, the one the show displays
};

// RunCheck clears it to zero bytes before each check, so its fields must stay plain data for which
// zero means nothing seen yet.
CheckState state;

void Warn(const char* text) {
    std::printf("  warning: %s\n", text);
    ++state.warnings;
}

// One pass over the name gathers the facts, then each finding is told by itself: a cut name with
// blanks and a line feed gets three warnings.
void WarnAboutName(const FaceListName* name) {
    int blanks = 0;
    bool lineFeed = false;
    for (int i = 0; i < name->length; ++i) {
        if (name->text[i] == ' ') ++blanks;
        if (name->text[i] == 10) lineFeed = true;
    }
    if (name->cut)
        Warn("cut: the line is longer than 12 characters; the show takes these 12 and skips "
             "the rest");
    if (lineFeed)
        Warn("holds a line feed (<LF>) that does not end the line: the show ends lines only at "
             "CR; write the list with CR LF line ends");
    if (blanks > 0) {
        char text[160];
        std::snprintf(text, sizeof(text),
                      "holds %d blank%s (shown as \u00b7): the show looks for a file named with "
                      "%s",
                      blanks, blanks == 1 ? "" : "s", blanks == 1 ? "it" : "them");
        Warn(text);
    }
}

void WarnAboutFace() {
    char text[200];
    // With a zero width or height there are no pixels for the later warnings to speak of, so this
    // one stands alone.
    if (face.width == 0 || face.height == 0) {
        std::snprintf(text, sizeof(text), "has no pixels (%d x %d): the show draws nothing for it",
                      face.width, face.height);
        Warn(text);
        return;
    }
    // The renderer places a pixel at row * 320 + column from the face's top-left byte and clips
    // only at the buffers' end. With the left edge at screen column 100, face column 220 lands at
    // 320, which is column 0 of the next row.
    if (face.width > kShowWidth) {
        std::snprintf(text, sizeof(text),
                      "wider than %d pixels: it passes the screen's right edge, and the columns "
                      "beyond it show at the left edge one row lower",
                      kShowWidth);
        Warn(text);
    }
    if (face.height > kShowHeight) {
        std::snprintf(text, sizeof(text),
                      "taller than %d pixels: its lowest rows can pass the bottom of the screen, "
                      "where they are cut off",
                      kShowHeight);
        Warn(text);
    }
    // The show pass copies only the face's present rectangle to the screen. When a face moves 2
    // pixels right, its old two leftmost columns are no longer covered and keep what they showed,
    // which goes unnoticed only if those columns were transparent.
    if (FaceTouchesEdge(&face, kTrailMargin)) {
        std::snprintf(text, sizeof(text),
                      "leaves trails: opaque pixels within %d pixels of its edge stay behind on "
                      "the screen as it moves",
                      kTrailMargin);
        Warn(text);
    }
    // Two bytes of width and height, then one byte per pixel: a 10 x 10 face uses 102 bytes, so a
    // file of 110 gets a note about 8. The note does not count as a warning.
    long used = 2 + long(face.width) * face.height;
    if (face.fileBytes > used)
        std::printf("  note: the %ld byte%s after its last pixel %s not read\n",
                    face.fileBytes - used, Plural(face.fileBytes - used),
                    face.fileBytes - used == 1 ? "is" : "are");
}

// One face file, opened and read as the show's loader does.
void CheckFace(const FaceListName* name) {
    uint16_t result = ReadFaceAsShow(name->text, &face);
    // Asked whatever the result, because a PNG can pass as a face. Its first two bytes, 0x89 and
    // 'P', read as 137 x 80, which needs 10,962 bytes: a smaller picture fails with error 100, a
    // larger one opens.
    bool png = IsPngFile(name->text);
    if (result == 0) {
        std::printf("  opens: %d x %d\n", face.width, face.height);
        if (png)
            Warn("is a PNG picture, not a face file: the show reads its first bytes as a width "
                 "and a height and the rest as pixels; make a face of it with facetool import");
        else
            WarnAboutFace();
        // A face counts only while the show would still be running. A PNG that opened counts as
        // well, since the show loads it like any other file.
        if (state.stopLine == 0) {
            if (state.faces == 0) state.first = *name;
            ++state.faces;
        }
        return;
    }
    // Both kinds of short file give 100; the file's length tells them apart, and the width and
    // height are quoted only when the file is long enough to hold them.
    if (result == 100) {
        long needed = 2 + long(face.width) * face.height;
        if (face.fileBytes >= 0 && face.fileBytes < 2)
            std::printf("  error: the file ends before its width and height (error 100)\n");
        else
            std::printf("  error: the file ends before its last pixel: %d x %d needs %ld bytes, "
                        "the file has %ld (error 100)\n",
                        face.width, face.height, needed, face.fileBytes);
    } else if (result == 5) {
        std::printf("  error: access denied (error 5): the show opens faces for reading and "
                    "writing, so a read-only file does not open\n");
    } else {
        std::printf("  error: %s (error %u)\n", DosErrorText(result), result);
    }
    if (png)
        std::printf("  it is a PNG picture, not a face file: make a face of it with facetool "
                    "import\n");
    // Only the first failure stops the show. Later names are still checked and their errors
    // printed, but they leave the stop line and its error alone.
    if (state.stopLine == 0) {
        state.stopLine = state.line;
        state.stopError = result;
        std::printf("  the show stops here with run-time error %03u\n", result);
    }
}

// What follows a Ctrl-Z that ends the list.
void ReportCtrlZ() {
    int byte = -1;
    // The list may also end at the real end of the file. Peeking leaves the byte in place, and
    // anything but a Ctrl-Z means there is nothing to report.
    if (TextPeekByte(&list, &byte) != 0 || byte != kCtrlZ) return;
    (void)TextGetByte(&list, &byte); // the byte just peeked
    char preview[kPreviewBytes + 1];
    int previewLength = 0;
    long after = 0;
    // Counts every byte up to the file's end or a read error, but keeps only the first 40 for the
    // preview, so the length of the rest does not matter.
    while (TextGetByte(&list, &byte) == 0 && byte >= 0) {
        if (previewLength < kPreviewBytes) preview[previewLength++] = char(byte);
        ++after;
    }
    if (state.line == 0)
        std::printf("the list ends at a Ctrl-Z before its first line\n");
    else
        std::printf("the list ends at a Ctrl-Z after line %d\n", state.line);
    if (after == 0) return;
    // Room for six characters per byte and the terminator: 40 * 6 + 1 = 241.
    char visible[kPreviewBytes * 6 + 1];
    VisibleText(preview, previewLength, visible, sizeof(visible));
    char text[sizeof(visible) + 100];
    std::snprintf(text, sizeof(text), "the %ld byte%s after the Ctrl-Z %s not read: \"%s\"%s",
                  after, after == 1 ? "" : "s", after == 1 ? "is" : "are", visible,
                  after > kPreviewBytes ? "..." : "");
    Warn(text);
}

// What the list's own bytes say before the show reads them: a PNG picture given as the list,
// and line feeds without a CR before them (Unix line ends, which the show does not take as line
// ends: it reads them into names, or skips them with the rest of a line longer than 12
// characters). Only the bytes before a Ctrl-Z count, as the show reads no further.
void LookAtListBytes(const char* fileName) {
    // Opened separately, so the reading position of the list that RunCheck already holds does not
    // move, and in binary, so CR and LF arrive unchanged. If it fails, only these extra warnings
    // are lost.
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t first[8] = {};
    long loneLineFeeds = 0;
    long position = 0;
    int previous = -1;
    int byte;
    bool ended = false; // by a Ctrl-Z
    // A Ctrl-Z ends the search for line feeds, but reading goes on until 8 bytes are in: the PNG
    // signature has 0x1a as its seventh byte and could otherwise never match.
    while ((byte = std::fgetc(file)) != EOF && (!ended || position < 8)) {
        if (position < 8) first[position] = uint8_t(byte);
        ++position;
        if (byte == kCtrlZ) ended = true;
        if (ended) continue;
        // With previous starting at -1, a line feed as the very first byte counts. For A, CR, LF,
        // B, LF the count is 1.
        if (byte == 10 && previous != 13) ++loneLineFeeds;
        previous = byte;
    }
    std::fclose(file);
    // Line feeds inside a picture say nothing about line ends, so this warning replaces the other.
    if (position >= 8 && std::memcmp(first, kPng, sizeof(kPng)) == 0) {
        Warn("the list is a PNG picture, not a face list: the show reads its bytes as names");
        return;
    }
    if (loneLineFeeds > 0) {
        char text[300];
        std::snprintf(text, sizeof(text),
                      "the list has Unix line ends: %ld line feed%s without a CR before %s; the "
                      "show ends lines only at CR, so it reads a line feed as part of a name, and "
                      "skips what follows a name's 12th character up to the next CR; write the "
                      "list with CR LF line ends (facetool list NAME... -o LIST)",
                      loneLineFeeds, Plural(loneLineFeeds), loneLineFeeds == 1 ? "it" : "them");
        Warn(text);
    }
}

// A stop is looked at first, because it decides the outcome even when faces were loaded before it.
void ReportResult() {
    if (state.stopLine != 0) {
        std::printf("result: the show stops at line %d with run-time error %03u (%s)\n",
                    state.stopLine, state.stopError, DosErrorText(state.stopError));
    } else if (state.faces == 0) {
        Warn("the list names no face: the show runs its dots without faces");
        std::printf("result: the show loads no face\n");
    } else {
        char visible[kFaceNameLength * 6 + 1];
        VisibleText(state.first.text, state.first.length, visible, sizeof(visible));
        if (state.faces == 1)
            std::printf("result: the show loads 1 face, \"%s\"\n", visible);
        else
            std::printf("result: the show loads %d faces and shows only the first, \"%s\"\n",
                        state.faces, visible);
    }
}

// Empty lines in a row, said as one line however many they are (a list of a million empty
// lines is a few lines of report): the first line's number, how many, whether the show reads
// them.
struct EmptyRun {
    int first;
    int count;
    // One flag serves the whole run, since only a line with a name can change whether the show
    // still reads.
    bool notRead;
};

void SayEmptyRun(EmptyRun* run) {
    if (run->count == 0) return;
    if (run->count == 1)
        std::printf(run->notRead ? "line %d: empty\n"
                                 : "line %d: empty: the show passes over an empty line\n",
                    run->first);
    else if (run->notRead)
        std::printf("lines %d to %d: empty\n", run->first, run->first + run->count - 1);
    else
        std::printf("lines %d to %d: empty: the show passes over %d empty lines\n", run->first,
                    run->first + run->count - 1, run->count);
    if (run->notRead) std::printf("  not read by the show\n");
    run->count = 0;
}

} // namespace

// Returns the error that kept the list from being opened or read, else the error the show stops
// with, else kExitOk; warnings alone do not change it.
int RunCheck(const ToolOptions* options) {
    const char* listName = options->input;
    std::memset(&state, 0, sizeof(state));
    const char* fileName = EnterListFolder(listName);
    uint16_t result = fileName ? TextOpen(&list, fileName) : uint16_t(DosPathNotFound);
    if (result != 0) {
        ReportError(listName, "cannot be opened: %s (the show stops with run-time error %03u)",
                    DosErrorText(result), result);
        return result;
    }
    std::printf("%s: read as the show reads it\n", listName);
    LookAtListBytes(fileName);
    bool tableFull = false;
    bool warnedFull = false;
    EmptyRun empties = {};
    for (;;) {
        bool atEnd = false;
        result = FaceListAtEnd(&list, &atEnd);
        // Said before the Ctrl-Z report or the error, so the report keeps the order of the lines.
        if (result != 0 || atEnd) SayEmptyRun(&empties);
        if (result == 0 && atEnd) {
            ReportCtrlZ();
            break;
        }
        FaceListName name;
        // Skipped when the end test failed, so both failures leave through the same error exit
        // below.
        if (result == 0) result = ReadFaceListName(&list, &name);
        if (result != 0) {
            SayEmptyRun(&empties);
            (void)TextClose(&list); // only read: a failed close loses nothing
            ReportError(listName, "cannot be read: %s (the show stops with run-time error %03u)",
                        DosErrorText(result), result);
            return result;
        }
        // Counted before the face is checked, because CheckFace records this number as the stop
        // line.
        ++state.line;
        char visible[kFaceNameLength * 6 + 1];
        VisibleText(name.text, name.length, visible, sizeof(visible));
        // The show reads no line once its table holds 201 faces.
        bool notRead = tableFull || (state.stopLine == 0 && state.faces == kMaxFaces);
        if (name.length == 0) {
            // Starts a run at 0; the next statement counts this line into it. Empty lines go no
            // further, so they take no place in the table.
            if (empties.count == 0) empties = {state.line, 0, notRead};
            ++empties.count;
            continue;
        }
        SayEmptyRun(&empties);
        std::printf("line %d: \"%s\"\n", state.line, visible);
        WarnAboutName(&name);
        // With 201 faces loaded, the next named line is the first to come here: it gives the
        // warning once, and its file is not opened.
        if (notRead) {
            if (name.length > 0 && !warnedFull) {
                char text[120];
                std::snprintf(text, sizeof(text),
                              "more than %d faces: the show reads no line from here on", kMaxFaces);
                Warn(text);
                warnedFull = true;
            }
            tableFull = true;
            std::printf("  not read by the show\n");
            continue;
        }
        CheckFace(&name);
    }
    (void)TextClose(&list); // only read: a failed close loses nothing
    ReportResult();
    return state.stopLine != 0 ? state.stopError : kExitOk;
}
