// Build-time tool: writes the platform's options table (platform/options.h) as the web page's
// options.js, so that the page reads its args= with the same rows as the start-up's parser and
// refuses the options its host refuses (kWebPageDoes, web_page.h).
//
// Usage: write_options_js OUTPUT.js
#include <cstdio>

#include "hosts/web/web_page.h"
#include "platform/options.h"

namespace {

// A JavaScript string literal of text (the table holds printable ASCII and line ends).
void WriteString(std::FILE* out, const char* text) {
    if (!text) {
        std::fputs("null", out);
        return;
    }
    std::fputc('\'', out);
    for (const char* c = text; *c; ++c) {
        if (*c == '\n')
            std::fputs("\\n", out);
        else if (*c == '\'' || *c == '\\')
            std::fprintf(out, "\\%c", *c);
        else
            std::fputc(*c, out);
    }
    std::fputc('\'', out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_options_js OUTPUT.js\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "write_options_js: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fputs("// Made at build time from platform/options.h: the platform's options, as the\n"
               "// programs' start-up reads them. value: the name of the value the option takes,\n"
               "// null for one that takes none; page: whether the page can honour it (it refuses\n"
               "// the others, as its host does). FacesOptionNameCapacity: --name=value is read\n"
               "// as --name value only where \"--name\" is shorter than this.\n"
               "'use strict';\n\n",
               out);
    std::fprintf(out, "const FacesOptionNameCapacity = %d;\n\n", kOptionNameCapacity);
    std::fputs("const FacesOptions = [\n", out);
    for (const PlatformOption& option : kPlatformOptions) {
        std::fputs("  { name: ", out);
        WriteString(out, option.name);
        std::fputs(", value: ", out);
        WriteString(out, option.value);
        bool honoured = (option.hostNeeds & ~kWebPageDoes) == 0;
        std::fprintf(out, ", page: %s },\n", honoured ? "true" : "false");
    }
    std::fputs("];\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
