// no_tmpfile PROGRAM ARGS...: runs PROGRAM as on a file system without unnamed temporary files:
// a seccomp filter makes every open with O_TMPFILE fail with EOPNOTSUPP, as such a file system
// answers. For the tests of the named temporaries.
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

// AArch64 has no open system call, only openat: there the open test matches no call.
#ifdef SYS_open
constexpr long kSysOpen = SYS_open;
#else
constexpr long kSysOpen = -1;
#endif

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: no_tmpfile PROGRAM [ARGS...]\n");
        return 64;
    }
    constexpr unsigned kTmpfileBit = 020000000; // the bit O_TMPFILE adds to O_DIRECTORY
    constexpr unsigned kFlagsOfOpenat = offsetof(seccomp_data, args[2]);
    constexpr unsigned kFlagsOfOpen = offsetof(seccomp_data, args[1]);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsOfOpenat),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpfileBit, 4, 5),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW), // not reached
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(kSysOpen), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsOfOpen),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpfileBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::perror("no_tmpfile: seccomp");
        return 70;
    }
    execv(argv[1], argv + 1);
    std::perror("no_tmpfile: exec");
    return 127;
}
