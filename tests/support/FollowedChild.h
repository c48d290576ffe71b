#pragma once

#include "StagePatience.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// A program the test runs in a child process and follows stage by stage.
// Each stage has to come within the patience of the one before; one that
// does not fails with what the test names it, what the child wrote to its
// error output, and how it ended if it did, rather than as a bare timeout.
// A child still running when this goes is killed.
class FollowedChild {
public:
    explicit FollowedChild(std::chrono::milliseconds patience = kStagePatience);

    void start(const QString &program, const QStringList &arguments = {},
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    QProcess &process() { return m_process; }

    // Waits until `reached` holds; `neverCame` says what failed otherwise,
    // as "the child never opened the window".
    testing::AssertionResult awaits(const char *neverCame, const std::function<bool()> &reached);
    // Waits until the child has written a line to its output.
    testing::AssertionResult awaitsLine(const char *neverCame);
    testing::AssertionResult awaitsEnd(const char *neverCame);

private:
    testing::AssertionResult stalled(const char *neverCame);

    std::chrono::milliseconds m_patience;
    QProcess m_process;
};
