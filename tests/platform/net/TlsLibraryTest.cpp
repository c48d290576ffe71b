#include <QProcess>

#include <gtest/gtest.h>

// The program ends cleanly although a thread that used the TLS library is
// still on its way out when exit() starts; see TlsExitChild.cpp.
TEST(TlsLibraryTest, AThreadLeavingAfterTheProgramEndsDoesNotCrashIt)
{
    QProcess child;
    child.start(QStringLiteral(TLS_EXIT_CHILD), {});
    ASSERT_TRUE(child.waitForFinished(30000));
    const std::string output = (child.readAllStandardError() + child.readAllStandardOutput()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
}
