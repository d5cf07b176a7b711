// Host options: options a host cannot honour are refused (host_options.h).
#include "hosts/common/host_options.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "platform/options.h"

// Goes through the options in table order, so when several cannot be honoured, the first in the
// table is named, whatever their order on the command line.
const char* OptionHostCannotHonour(uint8_t does) {
    for (const PlatformOption& option : kPlatformOptions) {
        bool given = Options.given & (1u << unsigned(option.id));
        // One missing bit is enough: needs 3 with does 1 leaves 2, so the option is refused; needs
        // 0 passes everywhere.
        if (given && (option.hostNeeds & ~does)) return option.name;
    }
    return nullptr;
}

void RefuseOptionsNotHonoured(uint8_t does, const char* where) {
    const char* refused = OptionHostCannotHonour(does);
    if (!refused) return;
    std::fprintf(stderr, "%s: %s is not available in %s\n",
                 Options.programName ? Options.programName : "program", refused, where);
    std::exit(1);
}
