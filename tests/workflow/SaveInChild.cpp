#include "SaveInChild.h"

#include "platform/base/WriteAll.h"
#include "platform/spelling/SpellChecker.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string failureOf(const char *call)
{
    return std::string(call) + ": " + std::strerror(errno);
}

// Gives up root for good: groups first, while it may still change them.
std::optional<std::string> becomeWriter(const Writer &writer)
{
    if (setgroups(writer.otherGroups.size(), writer.otherGroups.data()) != 0)
        return failureOf("setgroups");
    if (setresgid(writer.group, writer.group, writer.group) != 0)
        return failureOf("setresgid");
    if (setresuid(writer.user, writer.user, writer.user) != 0)
        return failureOf("setresuid");
    if (geteuid() != writer.user || setresuid(0, 0, 0) == 0)
        return "the child is still root";
    return std::nullopt;
}

// A save takes milliseconds; a child still silent after this has hung.
constexpr int kPatienceMs = 60'000;

// Everything until the writer closes its end, or nothing more once the
// writer has been silent for kPatienceMs; `hung` tells which.
QByteArray readAll(int descriptor, bool &hung)
{
    QByteArray bytes;
    char buffer[4096];
    hung = false;
    for (;;) {
        pollfd ready{descriptor, POLLIN, 0};
        const int polled = poll(&ready, 1, kPatienceMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            hung = true;
            return bytes;
        }
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return bytes;
        bytes.append(buffer, count);
    }
}

// The child's report: "F" and why it failed, or "M" and its message boxes,
// each ended by a zero byte.
QByteArray saveAndReport(LyricWorkspace &w, const std::optional<Writer> &writer, const ChildPreparation &prepare)
{
    std::optional<std::string> failure;
    if (writer && geteuid() == 0)
        failure = becomeWriter(*writer);
    if (!failure && prepare)
        failure = prepare();
    if (failure)
        return 'F' + QByteArray::fromStdString(*failure);
    w.seams.messageBoxes.clear();
    w.window.btnSaveLyricsToFile()->click();
    QByteArray report = "M";
    for (const QString &message : w.seams.messageBoxes)
        report.append(message.toUtf8()).append('\0');
    return report;
}

} // namespace

ChildReport reportFromChild(const std::function<QByteArray()> &work)
{
    // fork() copies this thread alone: a lock that another thread holds at
    // that moment (the allocator's, say) stays locked in the child for good.
    // The dictionary's loader is the thread of ours that may be at work.
    platform::SpellChecker &checker = platform::SpellChecker::shared();
    if (checker.isLoading())
        checker.isAvailable();

    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return {{}, 0, failureOf("pipe2")};
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {{}, 0, failureOf("fork")};
    }
    if (child == 0) {
        close(channel[0]);
        const QByteArray report = work();
        platform::writeAll(channel[1], report.constData(), report.size());
        // Nothing of the parent's may be cleaned up here: its folders stay.
        _exit(0);
    }
    close(channel[1]);
    bool hung = false;
    ChildReport outcome{readAll(channel[0], hung)};
    close(channel[0]);
    if (hung) {
        kill(child, SIGKILL);
        ADD_FAILURE() << "the child was silent for " << kPatienceMs / 1000 << " s and was ended";
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    return outcome;
}

ChildSave saveInChild(LyricWorkspace &w, const std::optional<Writer> &writer, const ChildPreparation &prepare)
{
    const ChildReport outcome = reportFromChild([&] { return saveAndReport(w, writer, prepare); });
    if (outcome.failure)
        return {outcome.failure};
    if (outcome.signal != 0)
        return {std::nullopt, outcome.signal};
    if (outcome.report.startsWith('F'))
        return {outcome.report.mid(1).toStdString()};
    // A child that ended without a report shows no message box, which fails
    // the test that expects one.
    QList<QByteArray> messages = outcome.report.mid(1).split('\0');
    messages.removeLast();
    for (const QByteArray &message : messages)
        w.seams.messageBoxes.append(QString::fromUtf8(message));
    return {};
}
