#include "TestDictionary.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test binary runs inside a QApplication on the offscreen platform, so
// widgets, the event loop and the network stack behave as in the program,
// and with a spelling dictionary of its own. Unless told otherwise, the
// platform's one screen is a common desktop's 1920 by 1080, on which every
// window of the program opens at its design size.
int main(int argc, char **argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUILL_TEST_SCREEN);
    const QTemporaryDir userConfig;
    useTestDictionary(userConfig.path());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
