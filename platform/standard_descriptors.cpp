// Standard descriptors: the closed ones held on /dev/null.
#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

void HoldStandardDescriptors() {
    for (int wanted = 0; wanted <= 2; ++wanted) {
        if (fcntl(wanted, F_GETFD) >= 0) continue;
        // The lowest free number is taken, so a closed one gets it; one that cannot be had is
        // left closed (the process is at its limit of descriptors).
        int handle = open("/dev/null", wanted == 0 ? O_RDONLY : O_WRONLY);
        if (handle >= 0 && handle != wanted) close(handle);
    }
}
