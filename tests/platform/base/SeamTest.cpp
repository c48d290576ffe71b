#include "SeamCapture.h"

#include "platform/base/UnhandledException.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(UnhandledExceptionTest, GuardedCallReportsTheMessageAndReturns)
{
    SeamCapture seams;
    platform::callGuarded([] { throw std::runtime_error("disk on fire"); });
    EXPECT_EQ(seams.unhandledExceptions, QStringList{"disk on fire"});
}

TEST(UnhandledExceptionTest, WithoutReporterTheLogGetsTheMessage)
{
    SeamCapture seams;
    platform::UnhandledException::setReporter({});
    platform::callGuarded([] { throw std::runtime_error("lost"); });
    EXPECT_EQ(seams.debugLines, QStringList{"Unhandled exception: lost"});
}
