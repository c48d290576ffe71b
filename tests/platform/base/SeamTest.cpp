/*
 * Checks that callGuarded catches what its call throws and hands the message to
 * UnhandledException's reporter, which SeamCapture records. Running out of memory is reported as a
 * sentence for the user, and without a reporter the message goes to the debug log.
 */
#include "SeamCapture.h"

#include "platform/base/UnhandledException.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

TEST(UnhandledExceptionTest, GuardedCallReportsTheMessageAndReturns)
{
    SeamCapture seams;
    platform::callGuarded([] { throw std::runtime_error("disk on fire"); });
    EXPECT_EQ(seams.unhandledExceptions, QStringList{"disk on fire"});
}

TEST(UnhandledExceptionTest, MemoryRunningOutIsReportedInWords)
{
    SeamCapture seams;
    platform::callGuarded([] { throw std::bad_alloc(); });
    EXPECT_EQ(seams.unhandledExceptions,
              QStringList{"There was not enough memory to finish this. The window keeps what it holds; close other "
                          "programs and try again."});
}

TEST(UnhandledExceptionTest, WithoutReporterTheLogGetsTheMessage)
{
    SeamCapture seams;
    // An empty reporter makes the message go to the debug log, behind "Unhandled exception: ".
    platform::UnhandledException::setReporter({});
    platform::callGuarded([] { throw std::runtime_error("lost"); });
    EXPECT_EQ(seams.debugLines, QStringList{"Unhandled exception: lost"});
}
