// crash_demo: a program on the PC model that crashes on purpose, for the rescue's test of real
// faults. It starts the platform (headless, with the script given), hands the rescue one file,
// crash.fac of the bytes 1, 1, 7, and then faults as its last argument says: "null" (a store
// through a null pointer: SIGSEGV), "overflow" (a recursion without end: SIGSEGV on a stack
// that is used up), "abort" (SIGABRT), "divide" (an integer division by zero: SIGFPE, where the
// processor faults on it), "trap" (the compiler's trap instruction: SIGILL or SIGTRAP), "twice"
// (the held file's memory made unreadable first, so that the rescue itself faults as it reads
// the name: a second fault, inside the handler). Anything else ends it with exit code 3, having
// faulted nowhere.
//
// Usage: crash_demo --headless --script FILE HOW
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/rescue.h"

namespace {

volatile int Sink;
volatile bool Deeper = true; // always: only the compiler cannot tell that the recursion has no end

// Each call keeps a page of its own on the stack, so that the stack is used up quickly.
int Recurse(int depth) {
    volatile char page[4096];
    page[0] = char(depth);
    page[4095] = char(depth);
    return (Deeper ? Recurse(depth + 1) : 0) + page[0] + page[4095];
}

} // namespace

int main(int argc, char** argv) {
    const PlatformProgram demo = {"crash_demo", "Crashes on purpose.\n", "nothing", "",
                                  kHandsWorkToRescue};
    PlatformStartup(argc, argv, demo);
    const uint8_t face[] = {1, 1, 7};
    RescueKeep(0, "crash.fac", face, sizeof face);
    const char* how = argv[argc - 1];
    if (!std::strcmp(how, "null")) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (!std::strcmp(how, "overflow")) {
        Sink = Recurse(0);
    } else if (!std::strcmp(how, "abort")) {
        std::abort();
    } else if (!std::strcmp(how, "divide")) {
        volatile int one = 1, zero = 0; // both unknown, so that a real division is made
        Sink = one / zero;
    } else if (!std::strcmp(how, "trap")) {
        __builtin_trap();
    } else if (!std::strcmp(how, "twice")) {
        uint32_t count = 0;
        const uint8_t* held = RescueHeld(0, &count);
        uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        uintptr_t start = (uintptr_t(held) - 128) & ~(page - 1); // the name lies just before
        mprotect(reinterpret_cast<void*>(start), uintptr_t(held) + count - start, PROT_NONE);
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    return 3;
}
