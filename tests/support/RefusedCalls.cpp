/*
 * Each public function lists system calls to refuse and what a refused call gets, and refuse()
 * turns the list into a classic BPF program for seccomp. The program allows calls made under
 * another architecture, then checks each entry's call number and, where flags are given, its flags
 * argument, answering with an errno or the end of the process, and allows everything else.
 * PR_SET_NO_NEW_PRIVS comes first, which lets a process without privileges install the filter, and
 * the filter cannot be taken off. A failure comes back as a message, success as nothing.
 */
#include "RefusedCalls.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
// Zero stands for a processor with no known audit architecture, and refuse() then installs nothing
// and says why.
constexpr unsigned kArchitecture = 0;
#endif

// What a refused call comes to: an error, or the end of the process.
unsigned failWith(int error)
{
    // The kernel hands the low 16 bits back as the call's errno, so failWith(EACCES) makes the
    // call return -1 with errno EACCES.
    return SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA);
}

constexpr unsigned kEndProcess = SECCOMP_RET_KILL_PROCESS;

// A refused call; where flags are given, only when its flags argument holds
// one of them.
struct RefusedCall {
    long number;
    unsigned action;
    int flagsArgument = -1;
    unsigned flags = 0;
};

constexpr unsigned kCallNumber = offsetof(seccomp_data, nr);

sock_filter load(unsigned offset)
{
    return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
}

sock_filter answer(unsigned action)
{
    return BPF_STMT(BPF_RET | BPF_K, action);
}

std::optional<std::string> refuse(const std::vector<RefusedCall> &calls)
{
    if (kArchitecture == 0)
        return "no system call filter for this processor";
    std::vector<sock_filter> program{
        load(offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        answer(SECCOMP_RET_ALLOW),
        load(kCallNumber),
    };
    for (const RefusedCall &call : calls) {
        if (call.flagsArgument < 0) {
            // Jump offsets count the instructions after the jump: a match falls through to the
            // answer, and a mismatch skips it to the next entry.
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call.number), 0, 1));
            program.push_back(answer(call.action));
            continue;
        }
        // The low half of the argument holds the flags.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call.number), 0, 4));
        program.push_back(load(offsetof(seccomp_data, args) + call.flagsArgument * sizeof(__u64)));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, call.flags, 0, 1));
        program.push_back(answer(call.action));
        // The accumulator now holds the argument, so the call number is loaded again for the next
        // entry.
        program.push_back(load(kCallNumber));
    }
    program.push_back(answer(SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        return std::string("cannot filter system calls: ") + std::strerror(errno);
    return std::nullopt;
}

} // namespace

std::optional<std::string> refuseModeChanges(int error)
{
    return refuse({
        {SYS_fchmod, failWith(error)},
        {SYS_fchmodat, failWith(error)},
#ifdef SYS_chmod
        {SYS_chmod, failWith(error)},
#endif
#ifdef SYS_fchmodat2
        {SYS_fchmodat2, failWith(error)},
#endif
    });
}

std::optional<std::string> refuseNewFiles(int unnamedError, int namedError)
{
    // O_TMPFILE includes the O_DIRECTORY bit, which ordinary directory opens also use, so only its
    // own bit is tested.
    constexpr unsigned kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    std::vector<RefusedCall> calls{{SYS_openat, failWith(unnamedError), 2, kUnnamed}};
    if (namedError != 0)
        calls.push_back({SYS_openat, failWith(namedError), 2, O_CREAT});
#ifdef SYS_open
    calls.push_back({SYS_open, failWith(unnamedError), 1, kUnnamed});
    if (namedError != 0)
        calls.push_back({SYS_open, failWith(namedError), 1, O_CREAT});
#endif
#ifdef SYS_creat
    if (namedError != 0)
        calls.push_back({SYS_creat, failWith(namedError)});
#endif
#ifdef SYS_openat2
    // openat2 passes its flags in a struct the filter cannot read, so every openat2 call fails
    // with ENOSYS.
    calls.push_back({SYS_openat2, failWith(ENOSYS)});
#endif
    return refuse(calls);
}

std::optional<std::string> refuseRoomReservation(int error)
{
    return refuse({{SYS_fallocate, failWith(error)}});
}

std::optional<std::string> refuseHolePunches(int error)
{
    return refuse({{SYS_fallocate, failWith(error), 1, FALLOC_FL_PUNCH_HOLE}});
}

std::optional<std::string> refuseLengthChanges(int error)
{
    return refuse({{SYS_ftruncate, failWith(error)}});
}

std::optional<std::string> refuseCloses(int error)
{
    return refuse({{SYS_close, failWith(error)}});
}

std::optional<std::string> refuseAccessChecks(int error)
{
    return refuse({
        {SYS_faccessat, failWith(error)},
#ifdef SYS_faccessat2
        {SYS_faccessat2, failWith(error)},
#endif
#ifdef SYS_access
        {SYS_access, failWith(error)},
#endif
    });
}

std::optional<std::string> endAtAttributeChange()
{
    // SECCOMP_RET_KILL_PROCESS ends the whole process at the first attempt to set an extended
    // attribute.
    return refuse({{SYS_fsetxattr, kEndProcess}, {SYS_setxattr, kEndProcess}, {SYS_lsetxattr, kEndProcess}});
}
