// refuse_calls WHAT PROGRAM ARGS...: runs PROGRAM as on a file system that lacks something,
// through a seccomp filter that makes those calls fail with EOPNOTSUPP, as such a file system
// answers. WHAT is a comma-separated list of:
//   tmpfile  every open with O_TMPFILE (a file system without unnamed temporaries)
//   xattrs   every setxattr, lsetxattr and fsetxattr (no access control lists or extended
//            attributes on the new file)
//   statx    every statx, failing with ENOSYS (a kernel older than the call)
// For the tests of the named temporaries and of a replacement that cannot keep what it had.
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned kTmpfileBit = 020000000; // the bit O_TMPFILE adds to O_DIRECTORY
constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | EOPNOTSUPP;
constexpr unsigned kUnknown = SECCOMP_RET_ERRNO | ENOSYS;

// The call refused when the flags argument has the bit set.
void RefuseWithBit(std::vector<sock_filter>* filter, unsigned call, unsigned argument) {
    filter->push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    filter->push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 3));
    unsigned at = unsigned(offsetof(seccomp_data, args) + argument * sizeof(uint64_t));
    filter->push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, at)); // the low half: the flags
    filter->push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpfileBit, 0, 1));
    filter->push_back(BPF_STMT(BPF_RET | BPF_K, kRefuse));
}

void Refuse(std::vector<sock_filter>* filter, unsigned call, unsigned answer = kRefuse) {
    filter->push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    filter->push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
    filter->push_back(BPF_STMT(BPF_RET | BPF_K, answer));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: refuse_calls tmpfile|xattrs|statx[,...] PROGRAM [ARGS...]\n");
        return 64;
    }
    std::vector<sock_filter> filter;
    char what[256];
    std::snprintf(what, sizeof what, "%s", argv[1]);
    for (char* part = std::strtok(what, ","); part; part = std::strtok(nullptr, ",")) {
        if (std::strcmp(part, "tmpfile") == 0) {
            RefuseWithBit(&filter, SYS_openat, 2);
            RefuseWithBit(&filter, SYS_open, 1);
        } else if (std::strcmp(part, "xattrs") == 0) {
            for (unsigned call : {SYS_setxattr, SYS_lsetxattr, SYS_fsetxattr})
                Refuse(&filter, call);
        } else if (std::strcmp(part, "statx") == 0) {
            Refuse(&filter, SYS_statx, kUnknown);
        } else {
            std::fprintf(stderr, "refuse_calls: unknown %s\n", part);
            return 64;
        }
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::perror("refuse_calls: seccomp");
        return 70;
    }
    execv(argv[2], argv + 2);
    std::perror("refuse_calls: exec");
    return 127;
}
