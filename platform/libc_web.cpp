// What the web build's C library (emscripten's) lacks of the calls the PC model makes, linked
// only into that build: random bytes for temporary names come from getentropy, and there are
// no interval timers (the wake-ups of a blocking file call: the browser never blocks in one)
// and no signal stack (no fault in the browser raises a signal to run on it).
#include <signal.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" ssize_t getrandom(void* buffer, size_t count, unsigned /*flags*/) {
    size_t done = 0;
    while (done < count) {
        size_t part = count - done < 256 ? count - done : 256; // getentropy's largest
        if (getentropy(static_cast<char*>(buffer) + done, part) != 0) return -1;
        done += part;
    }
    return ssize_t(count);
}

extern "C" int timer_create(clockid_t, sigevent*, timer_t*) {
    errno = ENOSYS;
    return -1;
}

extern "C" int timer_settime(timer_t, int, const itimerspec*, itimerspec*) {
    errno = ENOSYS;
    return -1;
}

extern "C" int sigaltstack(const stack_t*, stack_t*) {
    errno = ENOSYS;
    return -1;
}
