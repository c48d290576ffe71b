#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>

// The processor time `work` takes, run in a child process of its own: other
// programs busy on the machine hardly change it, as they change the time on
// the clock. Work still running after `patience` (time on the clock) is
// ended there, so a test of work that has grown far too slow fails in
// seconds. Work that throws or runs out of patience gives none. The child
// runs nothing but `work` and ends without the test program's exit handlers.
inline std::optional<std::chrono::nanoseconds> processorTimeInChild(const std::function<void()> &work,
                                                                    std::chrono::milliseconds patience)
{
    int ends[2];
    if (pipe(ends) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        try {
            work();
        } catch (...) {
            _exit(1);
        }
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
        const std::int64_t nanoseconds = (end.tv_sec - start.tv_sec) * 1'000'000'000LL + (end.tv_nsec - start.tv_nsec);
        const bool sent = write(ends[1], &nanoseconds, sizeof nanoseconds) == sizeof nanoseconds;
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    std::int64_t nanoseconds = -1;
    if (child > 0) {
        pollfd answer{ends[0], POLLIN, 0};
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        int ready = 0;
        do {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
            ready = poll(&answer, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        } while (ready < 0 && errno == EINTR);
        if (ready == 1 && read(ends[0], &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
            nanoseconds = -1;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(ends[0]);
    if (nanoseconds < 0)
        return std::nullopt;
    return std::chrono::nanoseconds(nanoseconds);
}
