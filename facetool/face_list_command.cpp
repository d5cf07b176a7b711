// Face list command: the names given, one a line, each ended by CR LF.
#include "facetool/face_list_command.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <string>

#include "facelib/facelist.h"
#include "facelib/faces.h"
#include "facetool/face_files.h"
#include "facetool/output_file.h"
#include "facetool/report.h"

namespace {

// Whether the name holds a byte the show's reader would take as a line end, a list end or that
// no file name should hold (a control character).
bool HoldsControlCharacter(const char* name) {
    for (const char* c = name; *c; ++c)
        if (uint8_t(*c) < 32 || uint8_t(*c) == 127) return true;
    return false;
}

// The folder the show will run in: the list's own, "" for the current one (also when the list
// is written to a device or a pipe, such as standard output).
std::string ListFolder(const char* listName) {
    struct stat status;
    if (stat(listName, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)))
        return "";
    const char* slash = std::strrchr(listName, '/');
    return slash ? std::string(listName, size_t(slash - listName + 1)) : "";
}

std::string written[kMaxListNames]; // the names as the list gives them

// The name by which the show opens, from folder, the file that the user's name reaches from the
// current folder, when the file lies in folder or below it: its bare name in folder itself, the
// path from folder below it. "" when it lies elsewhere or cannot be found.
std::string NameFromFolder(const char* name, const std::string& folder) {
    std::string given(name);
    size_t slash = given.rfind('/');
    std::string parent = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : given.substr(0, slash);
    std::string base = slash == std::string::npos ? given : given.substr(slash + 1);
    char parentPath[PATH_MAX];
    char folderPath[PATH_MAX];
    if (base.empty() || !realpath(parent.c_str(), parentPath) ||
        !realpath(folder.empty() ? "." : folder.c_str(), folderPath))
        return "";
    std::string from(parentPath);
    std::string into(folderPath);
    if (from == into) return base;
    if (into != "/") into += "/";
    if (from.compare(0, into.size(), into) == 0) return from.substr(into.size()) + "/" + base;
    return "";
}

// The name the list gives for the user's name: the name itself when it is seen from the list's
// folder (relative to it, or a path that does not lie in it), else the name of the same file as
// seen from there (the bare name for a file in the list's folder), told in a note.
std::string NameInList(const char* name, const char* visible, const std::string& folder) {
    struct stat status;
    if (name[0] != '/' && stat((folder + name).c_str(), &status) == 0) return name;
    if (stat(name, &status) != 0) return name;
    std::string from = NameFromFolder(name, folder);
    if (from.empty() || from == name) return name;
    ReportNote(visible, "written as \"%s\", the name the show opens it by from %s", from.c_str(),
               folder.empty() ? "the current folder, where the list is" : folder.c_str());
    return from;
}

// Refuses (with a message) a name that the show could not load as a face from folder.
bool FaceTheShowLoads(const char* name, const char* visible, const std::string& folder) {
    std::string path = name[0] == '/' ? std::string(name) : folder + name;
    struct stat status;
    if (name[0] == '/' && std::strlen(name) > size_t(kFaceNameLength) &&
        stat(path.c_str(), &status) == 0) {
        ReportError(visible,
                    "is not in %s, the list's folder, and the show reads only the first 12 "
                    "characters of a name (\"%.12s\"): it cannot open this one; put the face in "
                    "the list's folder",
                    folder.empty() ? "the current folder" : folder.c_str(), name);
        return false;
    }
    if (stat(path.c_str(), &status) != 0) {
        if (!folder.empty() && stat(name, &status) == 0)
            ReportError(visible,
                        "is not in %s, the list's folder, where the show runs and looks for the "
                        "faces that the list names; give names as seen from there",
                        folder.c_str());
        else
            ReportError(visible,
                        "no such face file%s%s (the show would stop with run-time "
                        "error 002)",
                        folder.empty() ? "" : " in ", folder.c_str());
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        ReportError(visible, "is a folder, not a face file");
        return false;
    }
    if (IsPngFile(path.c_str())) {
        ReportError(visible,
                    "is a PNG picture, not a face file: make a face of it first, with facetool "
                    "import %s --palette PAL -o FACE.fac",
                    name);
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    uint8_t sizes[2] = {0, 0};
    size_t got = file ? std::fread(sizes, 1, 2, file) : 0;
    if (file) std::fclose(file);
    long needed = 2 + long(sizes[0]) * sizes[1];
    if (S_ISREG(status.st_mode) && got < 2) {
        ReportError(visible, "is not a face file: it ends before its width and height (the show "
                             "would stop with run-time error 100)");
        return false;
    }
    if (S_ISREG(status.st_mode) && long(status.st_size) < needed) {
        ReportError(visible,
                    "is not a whole face file: %d x %d needs %ld bytes, the file has %ld (the "
                    "show would stop with run-time error 100)",
                    sizes[0], sizes[1], needed, long(status.st_size));
        return false;
    }
    return true;
}

} // namespace

int RunList(const ToolOptions* options) {
    // The output first: a refusal to replace it comes before anything the names would say.
    std::string folder = ListFolder(options->output);
    OutputFile out;
    if (!OutputBegin(&out, options->output, options->force)) return kExitFailed;
    for (int i = 0; i < options->nameCount; ++i) {
        const char* name = options->names[i];
        char visible[4096];
        VisibleText(name, int(std::strlen(name)), visible, sizeof visible);
        bool refused = true;
        if (!*name)
            ReportError(nullptr, "name %d is empty: the show passes over empty lines", i + 1);
        else if (HoldsControlCharacter(name))
            ReportError(visible, "holds a control character, which no face file name may hold");
        else {
            written[i] = NameInList(name, visible, folder);
            refused = !FaceTheShowLoads(written[i].c_str(), visible, folder);
        }
        if (refused) {
            OutputAbandon(&out);
            return kExitFailed;
        }
        name = written[i].c_str();
        if (std::strlen(name) > size_t(kFaceNameLength))
            ReportWarning(visible, "is longer than 12 characters: the show reads only \"%.12s\"",
                          name);
    }
    if (options->nameCount > kMaxFaces)
        ReportWarning(options->output, "names %d faces: the show reads only the first %d",
                      options->nameCount, kMaxFaces);
    for (int i = 0; i < options->nameCount; ++i) {
        if (!OutputPrint(&out, "%s\r\n", written[i].c_str())) {
            OutputAbandon(&out);
            return kExitFailed;
        }
    }
    return OutputFinish(&out) ? kExitOk : kExitFailed;
}
