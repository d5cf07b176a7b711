// Output file: written to a temporary file, renamed over the target when complete.
#include "facetool/output_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>

#include "facetool/report.h"

bool OutputBegin(OutputFile* out, const char* name, bool force) {
    out->file = nullptr;
    out->failed = false;
    if (std::strlen(name) >= sizeof(out->name)) {
        ReportError(nullptr, "output file name too long");
        return false;
    }
    std::snprintf(out->name, sizeof(out->name), "%s", name);
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(name, error);
    if (std::filesystem::exists(status)) {
        if (std::filesystem::is_directory(status)) {
            ReportError(name, "is a folder, not a file");
            return false;
        }
        if (!force) {
            ReportError(name, "already exists (use --force to replace it)");
            return false;
        }
    }
    std::filesystem::path absolute = std::filesystem::absolute(name, error);
    if (error || absolute.native().size() >= sizeof(out->path)) {
        ReportError(name, "cannot be written: %s",
                    error ? error.message().c_str() : "name too long");
        return false;
    }
    std::snprintf(out->path, sizeof(out->path), "%s", absolute.c_str());
    std::snprintf(out->temporaryName, sizeof(out->temporaryName), "%s.facetool-new", out->path);
    out->file = std::fopen(out->temporaryName, "wb");
    if (!out->file) {
        ReportError(name, "cannot be written: %s", std::strerror(errno));
        return false;
    }
    return true;
}

bool OutputWrite(OutputFile* out, const void* bytes, size_t count) {
    if (count > 0 && std::fwrite(bytes, 1, count, out->file) != count) out->failed = true;
    return !out->failed;
}

bool OutputPrint(OutputFile* out, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    if (std::vfprintf(out->file, format, arguments) < 0) out->failed = true;
    va_end(arguments);
    return !out->failed;
}

bool OutputFinish(OutputFile* out) {
    bool closed = std::fclose(out->file) == 0;
    out->file = nullptr;
    if (out->failed || !closed) {
        ReportError(out->name, "could not be written whole (disk full?)");
        std::remove(out->temporaryName);
        return false;
    }
    if (std::rename(out->temporaryName, out->path) != 0) {
        ReportError(out->name, "cannot be replaced: %s", std::strerror(errno));
        std::remove(out->temporaryName);
        return false;
    }
    return true;
}

void OutputAbandon(OutputFile* out) {
    if (out->file) std::fclose(out->file);
    out->file = nullptr;
    std::remove(out->temporaryName);
}
