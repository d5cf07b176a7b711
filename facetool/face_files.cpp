// Face files: reading as the show reads them, reading for export, and writing.
#include "facetool/face_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "facetool/output_file.h"
#include "facetool/report.h"
#include "platform/files.h"

namespace {

// Moves faces between files and a caller's ToolFace, and answers questions about files and pixels
// for the commands. Both readers take the two size bytes first, since these decide how many pixel
// bytes follow. ReadFaceAsShow goes through the shared faceFile and hands back an error number for
// its caller to explain, while ReadFaceFile uses its own stream and reports problems itself.
DosFile faceFile;

long FileLength(const char* name) {
    std::error_code error;
    std::uintmax_t length = std::filesystem::file_size(name, error);
    return error ? -1 : long(length);
}

} // namespace

uint16_t ReadFaceAsShow(const char* name, ToolFace* face) {
    // Cleared first because callers reuse one ToolFace: after a failed open or a short file, the
    // sizes of the previous face must not remain.
    face->width = 0;
    face->height = 0;
    face->fileBytes = -1;
    uint16_t result = FileOpen(&faceFile, name);
    if (result != 0) return result;
    face->fileBytes = FileLength(name);
    result = FileRead(&faceFile, &face->width, 1);
    if (result == 0) result = FileRead(&faceFile, &face->height, 1);
    // Two byte sizes give at most 65,025, which is exactly what pixels holds.
    uint32_t count = uint32_t(face->width) * face->height;
    if (result == 0 && count > 0) result = FileRead(&faceFile, face->pixels, count);
    uint16_t closed = FileClose(&faceFile);
    // A read error takes precedence, so a failing close cannot hide a 100.
    return result != 0 ? result : closed;
}

bool ReadFaceFile(const char* name, ToolFace* face) {
    FILE* file = std::fopen(name, "rb");
    if (!file) {
        ReportError(name, "cannot be opened: %s", std::strerror(errno));
        return false;
    }
    uint8_t sizes[2] = {0, 0};
    size_t gotSizes = std::fread(sizes, 1, 2, file);
    face->width = sizes[0];
    face->height = sizes[1];
    size_t count = size_t(face->width) * face->height;
    size_t gotPixels = gotSizes == 2 ? std::fread(face->pixels, 1, count, file) : 0;
    std::fclose(file);
    face->fileBytes = FileLength(name);
    // Tested before the pixel count: a file of one byte leaves height 0, and would otherwise be
    // reported as a face without pixels.
    if (gotSizes < 2) {
        ReportError(name, "is not a face file: it ends before its width and height");
        return false;
    }
    if (gotPixels < count) {
        ReportError(name,
                    "is not a whole face file: %d x %d needs %zu bytes, the file has %zu (the "
                    "show stops with error %u)",
                    face->width, face->height, count + 2, gotPixels + 2, DosDiskReadError);
        return false;
    }
    if (count == 0) {
        ReportError(name, "has no pixels (%d x %d): there is nothing to draw", face->width,
                    face->height);
        return false;
    }
    return true;
}

bool WriteFaceTo(OutputFile* out, const ToolFace* face) {
    // The writes are not tested one by one; out->failed is looked at once after the last.
    OutputWrite(out, &face->width, 1);
    OutputWrite(out, &face->height, 1);
    OutputWrite(out, face->pixels, size_t(face->width) * face->height);
    return !out->failed;
}

bool IsPngFile(const char* name) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    FILE* file = std::fopen(name, "rb");
    if (!file) return false;
    uint8_t first[8] = {};
    size_t got = std::fread(first, 1, sizeof(first), file);
    std::fclose(file);
    return got == sizeof(first) && std::memcmp(first, kSignature, sizeof(first)) == 0;
}

const char* EnterListFolder(const char* listName) {
    const char* slash = std::strrchr(listName, '/');
    if (!slash) return listName;
    char folder[4096];
    // The 2 covers the slash and the terminator: in "lists/a.txt" the slash is at 5, and "lists/"
    // needs 7 bytes. Keeping the slash makes "/a.txt" enter "/" instead of an empty path.
    if (slash - listName + 2 > int(sizeof(folder))) return nullptr;
    std::snprintf(folder, sizeof(folder), "%.*s", int(slash - listName + 1), listName);
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error) return nullptr;
    // Points into listName, so it is valid just as long as the caller's string.
    return slash + 1;
}

bool FaceTouchesEdge(const ToolFace* face, int margin) {
    for (int y = 0; y < face->height; ++y) {
        bool edgeRow = y < margin || y >= face->height - margin;
        for (int x = 0; x < face->width; ++x) {
            // With margin 2, a 10 x 10 face has columns and rows 2 to 7 as its interior. A face of
            // 4 or fewer pixels in either direction has no interior, so any opaque pixel counts.
            if (!edgeRow && x >= margin && x < face->width - margin) continue;
            if (face->pixels[y * face->width + x] != 0) return true;
        }
    }
    return false;
}
