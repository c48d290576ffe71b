// Run once per screen: the test's environment gives the offscreen platform
// a single screen of that size and scale.

#include "info_windows/winAbout.h"
#include "info_windows/winLicense.h"
#include "main_window/winMain.h"

#include "QtPrinters.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// As large as the screen allows, in one direction.
constexpr int kAsLargeAsFits = -1;
// The design's width and, beside it, the vertical scroll bar.
constexpr int kDesignWidthBesideTheScrollBar = -2;

struct Screen {
    const char *name;
    QSize mainWindowContent; // below the menu bar
    bool scrollsAcross;
    bool scrollsDown;
    bool informationWindowsFit;
};

// On each screen the whole framed main window lies in the available area.
// Where the screen is smaller than the window's minimum, the minimum gives
// way and the content scrolls. The information windows fit all but the
// smallest area.
const Screen kScreens[] = {
    {"1920x1080", {1280, 780}, false, false, true},
    {"1366x768", {kDesignWidthBesideTheScrollBar, kAsLargeAsFits}, false, true, true},
    {"1280x720", {kAsLargeAsFits, kAsLargeAsFits}, true, true, true},
    {"1024x600", {kAsLargeAsFits, kAsLargeAsFits}, true, true, true},
    {"1366x768@125%", {kAsLargeAsFits, kAsLargeAsFits}, true, true, true},
    {"1366x768@200%", {kAsLargeAsFits, kAsLargeAsFits}, true, true, false},
    {"1280x720-bottom-panel", {kAsLargeAsFits, kAsLargeAsFits}, true, true, true},
};

const Screen *screenUnderTest()
{
    for (const Screen &screen : kScreens) {
        if (QGuiApplication::primaryScreen()->name() == QLatin1String(screen.name))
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
                                   << QGuiApplication::primaryScreen()->name().toStdString();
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
    const auto &area = *static_cast<QAbstractScrollArea *>(window.centralWidget());
    QSize expected = screen->mainWindowContent;
    if (expected.width() == kAsLargeAsFits)
        expected.setWidth(available().width() - frameExtra.width());
    if (expected.width() == kDesignWidthBesideTheScrollBar)
        expected.setWidth(winMain::kDesignSize.width() + area.verticalScrollBar()->width());
    if (expected.height() == kAsLargeAsFits)
        expected.setHeight(available().height() - frameExtra.height() - menuBar);

    EXPECT_EQ(window.centralWidget()->size(), expected);
    EXPECT_TRUE(available().contains(frame)) << testing::PrintToString(frame);
    EXPECT_EQ(area.horizontalScrollBar()->isVisible(), screen->scrollsAcross);
    EXPECT_EQ(area.verticalScrollBar()->isVisible(), screen->scrollsDown);
}

TEST_F(FirstPlacement, InformationWindowsOpenInsideTheScreenAtTheirDesignSize)
{
    const std::unique_ptr<winLicense> license(winLicense::instance());
    winAbout &about = *winAbout::instance();
    showAndWait(about);

    const QSize licenseDesign(600, 576);
    const QSize aboutSize(234, 398);
    if (screen->informationWindowsFit) {
        for (const auto &[window, design] : {std::pair<QWidget *, QSize>{&about, aboutSize}, {license.get(), licenseDesign}}) {
            EXPECT_EQ(window->size(), design) << window->objectName().toStdString();
            EXPECT_TRUE(available().contains(window->frameGeometry()))
                << window->objectName().toStdString() << " " << testing::PrintToString(window->frameGeometry());
        }
        return;
    }
    // The licence shrinks to the screen; the About window keeps its fixed
    // size, with its title bar at the top where it can be reached.
    const QSize licenseFrame = license->frameGeometry().size() - license->size();
    EXPECT_EQ(license->size(), QSize(licenseDesign.width(), available().height() - licenseFrame.height()));
    EXPECT_TRUE(available().contains(license->frameGeometry())) << testing::PrintToString(license->frameGeometry());
    EXPECT_EQ(about.size(), aboutSize);
    const QRect aboutFrame = about.frameGeometry();
    EXPECT_EQ(aboutFrame.top(), available().top());
    EXPECT_TRUE(aboutFrame.left() >= available().left() && aboutFrame.right() <= available().right())
        << testing::PrintToString(aboutFrame);
}

} // namespace
