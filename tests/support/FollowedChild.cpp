/*
 * Runs a child process and waits for conditions on it, spinning the event loop through
 * QTest::qWaitFor so the process's output and state keep updating. Each wait ends at the patience
 * given at construction or once the child has ended, and stalled words any failure from the
 * process's error, state and exit.
 */
#include "FollowedChild.h"

#include <QTest>

FollowedChild::FollowedChild(std::chrono::milliseconds patience)
    : m_patience(patience)
{
}

void FollowedChild::start(const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
}

testing::AssertionResult FollowedChild::awaits(const char *neverCame, const std::function<bool()> &reached)
{
    // A child that has ended reaches nothing more: no need to wait it out.
    const bool settled = QTest::qWaitFor([&] { return reached() || m_process.state() == QProcess::NotRunning; },
                                         static_cast<int>(m_patience.count()));
    // Reached is asked again: the wait may have ended only because the child did, and a child that
    // wrote its line and then exited still counts.
    if (settled && reached())
        return testing::AssertionSuccess();
    return stalled(neverCame);
}

testing::AssertionResult FollowedChild::awaitsLine(const char *neverCame)
{
    return awaits(neverCame, [this] { return m_process.canReadLine(); });
}

testing::AssertionResult FollowedChild::awaitsEnd(const char *neverCame)
{
    return awaits(neverCame, [this] { return m_process.state() == QProcess::NotRunning; });
}

testing::AssertionResult FollowedChild::stalled(const char *neverCame)
{
    testing::AssertionResult failure = testing::AssertionFailure() << neverCame;
    // A child that failed to start is not running either, so that case is checked before its exit.
    if (m_process.error() == QProcess::FailedToStart)
        failure << ": it did not start (" << m_process.errorString().toStdString() << ")";
    else if (m_process.state() != QProcess::NotRunning)
        failure << " within " << m_patience.count() << " ms";
    else if (m_process.exitStatus() == QProcess::CrashExit)
        failure << ": it ended by a signal";
    else
        failure << ": it ended with " << m_process.exitCode();
    return failure << "; its error output: \"" << m_process.readAllStandardError().toStdString() << '"';
}
