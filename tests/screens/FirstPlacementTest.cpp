// Run once per screen size: the test's environment gives the offscreen
// platform a single screen of that size.

#include "info_windows/winAbout.h"
#include "info_windows/winLicense.h"
#include "main_window/winMain.h"

#include "QtPrinters.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// As large as the screen allows, in one direction.
constexpr int kAsLargeAsFits = -1;

struct Screen {
    QSize size;
    QSize mainWindowContent; // below the menu bar
    bool mainWindowFits;
};

const Screen kScreens[] = {
    {{1920, 1080}, {1280, 780}, true},
    {{1366, 768}, {1280, kAsLargeAsFits}, true},
    {{1280, 720}, {kAsLargeAsFits, kAsLargeAsFits}, true},
    {{1024, 600}, {kAsLargeAsFits, 640}, false},
};

const Screen *screenUnderTest()
{
    for (const Screen &screen : kScreens) {
        if (screen.size == QGuiApplication::primaryScreen()->size())
            return &screen;
    }
    return nullptr;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

void showAndWait(QWidget &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

class FirstPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = screenUnderTest();
        ASSERT_NE(screen, nullptr) << "not one of the test screens: "
                                   << testing::PrintToString(QGuiApplication::primaryScreen()->size());
    }

    const Screen *screen = nullptr;
};

TEST_F(FirstPlacement, MainWindowOpensInsideTheScreenAsLargeAsDesignedOrAsFits)
{
    winMain window;
    showAndWait(window);

    const QRect frame = window.frameGeometry();
    const QSize frameExtra = frame.size() - window.size();
    const int menuBar = window.menuBar()->height();
    QSize expected = screen->mainWindowContent;
    if (expected.width() == kAsLargeAsFits)
        expected.setWidth(available().width() - frameExtra.width());
    if (expected.height() == kAsLargeAsFits)
        expected.setHeight(available().height() - frameExtra.height() - menuBar);

    EXPECT_EQ(window.centralWidget()->size(), expected);
    if (screen->mainWindowFits)
        EXPECT_TRUE(available().contains(frame)) << testing::PrintToString(frame);
    else
        EXPECT_EQ(frame.topLeft(), available().topLeft());
}

TEST_F(FirstPlacement, InformationWindowsOpenInsideTheScreenAtTheirDesignSize)
{
    const std::unique_ptr<winLicense> license(winLicense::instance());
    winAbout &about = *winAbout::instance();
    showAndWait(about);

    for (const auto &[window, design] : {std::pair<QWidget *, QSize>{&about, {234, 398}}, {license.get(), {600, 576}}}) {
        EXPECT_EQ(window->size(), design) << window->objectName().toStdString();
        EXPECT_TRUE(available().contains(window->frameGeometry()))
            << window->objectName().toStdString() << " " << testing::PrintToString(window->frameGeometry());
    }
}

} // namespace
