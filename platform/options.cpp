// Options: the look-up of a row, and the lines each row gives a --help.
#include "platform/options.h"

#include <cstring>

namespace {

// The column where the help of every option starts.
constexpr int kHelpColumn = 22;

} // namespace

const PlatformOption* FindPlatformOption(const char* name) {
    for (const PlatformOption& option : kPlatformOptions)
        if (std::strcmp(option.name, name) == 0) return &option;
    return nullptr;
}

bool OptionConcerns(const PlatformOption& option, uint8_t does) {
    return option.needs == 0 || (option.needs & does) != 0;
}

void WriteOptionHelp(const PlatformOption& option, std::FILE* out) {
    char left[40];
    std::snprintf(left, sizeof left, "%s%s%s", option.name, option.value ? " " : "",
                  option.value ? option.value : "");
    int used = std::fprintf(out, "  %s", left);
    std::fprintf(out, "%*s", used < kHelpColumn ? kHelpColumn - used : 1, "");
    for (const char* line = option.help;;) {
        const char* end = std::strchr(line, '\n');
        if (!end) {
            std::fprintf(out, "%s\n", line);
            return;
        }
        std::fprintf(out, "%.*s\n%*s", int(end - line), line, kHelpColumn, "");
        line = end + 1;
    }
}
