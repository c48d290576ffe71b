// Run once per screen: the test's environment gives the offscreen platform
// a single screen of that size and scale.

#include "info_windows/winAbout.h"
#include "info_windows/winLicense.h"
#include "main_window/winMain.h"

#include "platform/screen/ScreenFit.h"

#include "DevicePixels.h"
#include "GeometryKeepingWindowManager.h"
#include "PlacedFrame.h"
#include "QtPrinters.h"
#include "RestoreJudged.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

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
    {"1366x768@150%", {kAsLargeAsFits, kAsLargeAsFits}, true, true, false},
    {"1366x768@200%", {kAsLargeAsFits, kAsLargeAsFits}, true, true, false},
    {"1280x720-bottom-panel", {kAsLargeAsFits, kAsLargeAsFits}, true, true, true},
    {"1024x600-late-frame", {kAsLargeAsFits, kAsLargeAsFits}, true, true, false},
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

// At a fractional scale a window keeps a pixel clear of each side of the
// room inside its frame, so that it fits in the screen's own pixels too.
int roundingAtThisScale()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio() == 1.0 ? 0 : 2;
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
    const QSize frameExtra = placedFrameSize(window);
    const int menuBar = window.menuBar()->height();
    const auto &area = *static_cast<QAbstractScrollArea *>(window.centralWidget());
    const int rounding = roundingAtThisScale();
    QSize expected = screen->mainWindowContent;
    if (expected.width() == kAsLargeAsFits)
        expected.setWidth(available().width() - frameExtra.width() - rounding);
    if (expected.width() == kDesignWidthBesideTheScrollBar)
        expected.setWidth(winMain::kDesignSize.width() + area.verticalScrollBar()->width());
    if (expected.height() == kAsLargeAsFits)
        expected.setHeight(available().height() - frameExtra.height() - menuBar - rounding);

    EXPECT_EQ(window.centralWidget()->size(), expected);
    EXPECT_TRUE(available().contains(frame)) << testing::PrintToString(frame);
    const QRect inDevicePixels = offscreenFrameInDevicePixels(window);
    EXPECT_TRUE(QRect(QPoint(0, 0), screenInDevicePixels()).contains(inDevicePixels))
        << "in device pixels " << testing::PrintToString(inDevicePixels);
    EXPECT_EQ(area.horizontalScrollBar()->isVisible(), screen->scrollsAcross);
    EXPECT_EQ(area.verticalScrollBar()->isVisible(), screen->scrollsDown);
}

// Maximised, once the window system has given it the maximised size too:
// what it tells later would otherwise come in the middle of what follows.
void maximise(QWidget &window)
{
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.isMaximized() && window.size() == offscreenMaximisedSize(window); }));
}

// Restored, once the window system has given back a size too.
void restore(QWidget &window)
{
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window.isMaximized() && window.size() != offscreenMaximisedSize(window); }));
}

// The frames xfwm4 draws around a window and around a maximised one.
const QMargins kXfwmFrame(5, 29, 5, 5);
const QMargins kXfwmMaximisedFrame(0, 24, 0, 0);

// Under a window manager that frames the window only once it is mapped, and
// keeps the size to restore a maximised window to: until the frame is known
// the main window leaves room for one; once the window manager tells it,
// the window is placed again with it, as large as fits, and comes back so
// from maximised, whether it was maximised before the frame was told or
// after.
TEST_F(FirstPlacement, MainWindowTakesItsRealFrameOnceTold)
{
    const struct {
        const char *what;
        bool maximisedBefore;
        bool maximisedAfter;
    } cases[] = {
        {"frame told while shown", false, false},
        {"maximised before the frame was told, then restored", true, false},
        {"frame told, then maximised and restored", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        winMain window;
        showAndWait(window);
        if (window.frameGeometry() != window.geometry())
            GTEST_SKIP() << "this screen's window system reports the frame before the window is mapped";
        EXPECT_TRUE(available().contains(window.geometry().marginsAdded(kXfwmFrame)))
            << "no room left for a frame: " << testing::PrintToString(window.geometry());
        auto *fit = window.findChild<platform::ScreenFit *>();
        ASSERT_NE(fit, nullptr);

        // What the window system reports once the window manager has framed
        // the mapped window, as it is then.
        if (c.maximisedBefore) {
            maximise(window);
            fit->frameReported(kXfwmMaximisedFrame);
            restore(window);
        }
        fit->frameReported(kXfwmFrame);
        // Told as the window comes back, the frame counts once it settles.
        waitForTheRestoreJudged(window);
        if (c.maximisedAfter) {
            maximise(window);
            fit->frameReported(kXfwmMaximisedFrame);
            restore(window);
        }

        const QRect framed = window.geometry().marginsAdded(kXfwmFrame);
        EXPECT_TRUE(available().contains(framed)) << testing::PrintToString(framed);
        const QSize framedDesign = winMain::kDesignSize + QSize(0, window.menuBar()->height())
                                   + QSize(kXfwmFrame.left() + kXfwmFrame.right(), kXfwmFrame.top() + kXfwmFrame.bottom());
        if (framedDesign.width() > available().width()) {
            EXPECT_EQ(framed.width(), available().width()) << "as wide as fits";
        }
        if (framedDesign.height() > available().height()) {
            EXPECT_EQ(framed.height(), available().height()) << "as tall as fits";
        }
    }
}

// A window that comes back from maximised reaching past the screen's free
// area, as with the size a window manager kept from before the area shrank,
// is placed again inside it, as at first; one it brings back within reach,
// where the writer put it, stays there. Either can be maximised again.
TEST_F(FirstPlacement, MainWindowComesBackFromMaximisedWithinReach)
{
    const struct {
        const char *what;
        QRect kept;
        bool placedAgain;
    } cases[] = {
        {"the size kept from before the screen shrank, past its edge", {20, 40, 1280, 805}, true},
        {"where the writer put it, within the screen", {20, 40, 700, 500}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        winMain window;
        showAndWait(window);
        if (window.frameGeometry() != window.geometry())
            GTEST_SKIP() << "the window manager here draws the same frame round a maximised window";
        auto *fit = window.findChild<platform::ScreenFit *>();
        ASSERT_NE(fit, nullptr);
        fit->frameReported(kXfwmFrame);
        const QRect asAtFirst = window.geometry();
        if (!c.placedAgain) {
            window.windowHandle()->setGeometry(c.kept);
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry() == c.kept; }));
        }
        maximise(window);
        GeometryKeepingWindowManager windowManager(window, c.kept);

        ASSERT_TRUE(windowManager.restore());

        const QRect expected = c.placedAgain ? asAtFirst : c.kept;
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager.gaveItBack(); }));
        waitForTheRestoreJudged(window);
        EXPECT_EQ(window.geometry(), expected);
        // Maximised again it stays so.
        maximise(window);
        QTest::qWait(50);
        EXPECT_TRUE(window.isMaximized());
        EXPECT_EQ(window.size(), offscreenMaximisedSize(window));
    }
}

using RestoreOrder = GeometryKeepingWindowManager::Order;

// Maximised, then restored by a window manager that gives it the geometry
// kept, telling it that and its state in the order given, as often as
// asked: each pair as soon as the last step of the one before has come.
// Returns once the geometry the window settled in has been judged.
void maximiseAndRestoreTo(QWidget &window, const QRect &kept, RestoreOrder order, int times = 1,
                          GeometryKeepingWindowManager::HeldUp heldUp = {})
{
    GeometryKeepingWindowManager windowManager(window, kept, order, heldUp);
    for (int i = 0; i < times; ++i) {
        maximise(window);
        ASSERT_TRUE(windowManager.restore());
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager.gaveItBack(); }))
            << testing::PrintToString(window.geometry());
    }
    waitForTheRestoreJudged(window);
}

// Moved by the window system, as the writer's drag moves it; where the
// window system put it.
QRect moveAsADrag(QWidget &window, const QPoint &to)
{
    window.windowHandle()->setGeometry(QRect(to, window.size()));
    // The offscreen window system keeps a frame's width of the window below
    // the screen's top.
    const QRect moved = window.windowHandle()->geometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == moved; }))
        << testing::PrintToString(window.geometry());
    return moved;
}

// A window back from maximised stays wherever the writer then moves it, past
// the screen's edge, or its title bar above the screen by the keys or an
// Alt-drag, however often.
TEST_F(FirstPlacement, MainWindowStaysWhereTheWriterMovesItAfterARestore)
{
    const QRect area = available();
    const QPoint pastTheEdge = area.center();
    const QPoint titleBarAbove(area.left() + 20, area.top() - 100);
    for (const auto &o : kRestoreOrders) {
        SCOPED_TRACE(o.what);
        winMain window;
        showAndWait(window);
        const QRect asAtFirst = window.geometry();
        maximiseAndRestoreTo(window, asAtFirst, o.order);

        for (const QPoint &to : {pastTheEdge, pastTheEdge + QPoint(40, 30), titleBarAbove}) {
            const QRect moved = moveAsADrag(window, to);
            QTest::qWait(50);
            EXPECT_EQ(window.geometry(), moved);
        }
    }
}

// A window comes back from maximised where the window manager puts it,
// whether that tells the state or the geometry first, in one step or in
// several, and however quickly it was maximised and restored before, unless
// it cannot be reached there: larger than the free area, or with its title
// bar off the screen. That one is placed again as at first. Either way a
// move after stays. Only the geometry the window settles in is judged, also
// where the program was held up between two steps and took in the second
// late: at a fractional scale a normal window nearly as large as the free
// area is no maximised one.
TEST_F(FirstPlacement, MainWindowComesBackWhereTheWindowManagerPutsItUnlessOutOfReach)
{
    const QRect area = available();
    winMain framed;
    showAndWait(framed);
    const QSize nearlyTheArea = area.size() - placedFrameSize(framed) - QSize(1, 1);
    framed.close();
    const struct {
        const char *what;
        bool movedThereByTheWriter;
        QRect kept;
        int maximisedAndRestored;
        bool placedAgain;
        GeometryKeepingWindowManager::HeldUp heldUp = {};
    } cases[] = {
        {"moved past the screen's edge by the writer", true, {area.center(), area.size() * 3 / 4}, 1, false},
        {"moved past the screen's edge, then ten quick maximise and restore pairs", true,
         {area.center(), area.size() * 3 / 4}, 10, false},
        {"moved past the screen's edge, the program held up as it takes in a step", true,
         {area.center(), area.size() * 3 / 4}, 1, false, {0ms, 400ms}},
        {"moved past the screen's edge, the program held up late in the quiet before the judgement", true,
         {area.center(), area.size() * 3 / 4}, 1, false, {230ms, 400ms}},
        {"moved nearly as large as the free area", true, {area.topLeft() + QPoint(1, 1), nearlyTheArea}, 1, false},
        {"the size kept from before the screen shrank", false,
         {area.topLeft() + QPoint(20, 40), area.size() + QSize(200, 150)}, 1, true},
        {"its title bar above the screen", false, {area.left() + 20, area.top() - 100, 700, 500}, 1, true},
        {"nearly as large as the free area, its title bar above the screen", false,
         {QPoint(area.left(), area.top() - 100), nearlyTheArea}, 1, true},
    };
    for (const auto &c : cases) {
        for (const auto &o : kRestoreOrders) {
            SCOPED_TRACE(std::string(c.what) + ", " + o.what);
            winMain window;
            showAndWait(window);
            const QRect asAtFirst = window.geometry();
            QRect kept = c.kept;
            if (c.movedThereByTheWriter) {
                window.windowHandle()->setGeometry(kept);
                kept = window.windowHandle()->geometry();
                ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry() == kept; }));
            }

            maximiseAndRestoreTo(window, kept, o.order, c.maximisedAndRestored, c.heldUp);

            EXPECT_EQ(window.geometry(), c.placedAgain ? asAtFirst : kept);
            const QRect moved = moveAsADrag(window, area.topLeft() + QPoint(60, 50));
            QTest::qWait(50);
            EXPECT_EQ(window.geometry(), moved) << "a move after";
        }
    }
}

// When the writer presses the mouse button on a window coming back from
// maximised.
enum class Press {
    None,
    AsItComesBack, // a double click that acts on the press
    BeforeTheProgramTakesItIn, // right after the window manager restored it
};

// A move the writer makes while a restore settles, with a mouse button held
// and the pointer taken along, is the writer's own: the window stays where
// the writer drags it, its title bar above the screen too, and the restore
// is not judged. That holds whenever the button went down, also after a
// restore made with a button held and let go. The window manager's own
// steps come with the pointer where it was: with a button held as the
// window comes back, as with a double click that acts on the press, or with
// the pointer moved but no button held, the restore is judged as any other,
// and placed again as at first where it cannot be reached.
TEST_F(FirstPlacement, MainWindowStaysWhereTheWriterDragsItWhileARestoreSettles)
{
    const QRect area = available();
    const QPoint titleBarAbove(area.left() + 20, area.top() - 100);
    const QPoint pastTheDragDistance(40, 30);
    const struct {
        const char *what;
        Press press;
        std::optional<QPoint> keptAt; // where the window comes back; as placed where none
        bool pointerMovedAfter;       // with no drag
        std::optional<QPoint> draggedTo;
        bool letGoBeforeTheDrag = false;
    } cases[] = {
        {"dragged as soon as it is back, its title bar above the screen", Press::None, std::nullopt, false,
         titleBarAbove},
        {"restored with the button held, back with its title bar above the screen", Press::AsItComesBack,
         titleBarAbove, false, std::nullopt},
        {"the pointer moved on with no button held, back with its title bar above the screen", Press::None,
         titleBarAbove, true, std::nullopt},
        {"pressed before the program took in the restore, and dragged", Press::BeforeTheProgramTakesItIn,
         std::nullopt, false, titleBarAbove},
        {"restored with the button held, let go, then dragged", Press::AsItComesBack, std::nullopt, false,
         titleBarAbove, true},
    };
    for (const auto &c : cases) {
        for (const auto &o : kRestoreOrders) {
            SCOPED_TRACE(std::string(c.what) + ", " + o.what);
            winMain window;
            showAndWait(window);
            const QRect asAtFirst = window.geometry();
            const auto *fit = window.findChild<platform::ScreenFit *>();
            ASSERT_NE(fit, nullptr);
            maximise(window);
            const QRect kept(c.keptAt.value_or(asAtFirst.topLeft()), asAtFirst.size());
            GeometryKeepingWindowManager windowManager(window, kept, o.order);
            QWindow &handle = *window.windowHandle();
            // On the frame, where the writer takes hold of a window.
            const QPoint onTheFrame(-1, -1);
            const auto press = [&] { QTest::mousePress(&handle, Qt::LeftButton, {}, onTheFrame); };
            const auto release = [&] { QTest::mouseRelease(&handle, Qt::LeftButton, {}, onTheFrame); };
            if (c.press == Press::AsItComesBack)
                press();

            ASSERT_TRUE(windowManager.restore(c.press == Press::BeforeTheProgramTakesItIn ? press
                                                                                        : std::function<void()>()));
            if (c.pointerMovedAfter)
                QCursor::setPos(QCursor::pos() + pastTheDragDistance);
            ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager.gaveItBack(); }));
            ASSERT_TRUE(fit->restoreSettling()) << "the restore settled before the writer took hold of the window";
            QRect expected = asAtFirst;
            if (c.draggedTo) {
                if (c.letGoBeforeTheDrag)
                    release();
                if (c.press == Press::None || c.letGoBeforeTheDrag)
                    press();
                QCursor::setPos(QCursor::pos() + pastTheDragDistance);
                expected = moveAsADrag(window, *c.draggedTo);
            }
            release();

            waitForTheRestoreJudged(window);
            EXPECT_EQ(window.geometry(), expected);
        }
    }
}

// A window shown again from minimised is not coming back from maximised:
// it stays where the writer put it, out of reach too, its title bar below
// the free area as an Alt-drag can leave it.
TEST_F(FirstPlacement, MainWindowStaysWhereTheWriterPutItWhenShownAgainFromMinimised)
{
    const QRect area = available();
    winMain window;
    showAndWait(window);
    const QRect moved = moveAsADrag(window, QPoint(area.left() + 20, area.bottom() + 10));
    window.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMinimized(); }));

    window.showNormal();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }));
    waitForTheRestoreJudged(window);
    EXPECT_EQ(window.geometry(), moved);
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
    // size, inside the screen where it fits and otherwise with its title bar
    // at the top where it can be reached.
    const QSize licenseFrame = placedFrameSize(*license);
    EXPECT_EQ(license->size(),
              QSize(licenseDesign.width(), available().height() - licenseFrame.height() - roundingAtThisScale()));
    EXPECT_TRUE(available().contains(license->frameGeometry())) << testing::PrintToString(license->frameGeometry());
    EXPECT_EQ(about.size(), aboutSize);
    const QRect aboutFrame = about.frameGeometry();
    if (aboutFrame.height() > available().height()) {
        EXPECT_EQ(aboutFrame.top(), available().top());
    } else {
        EXPECT_TRUE(available().contains(aboutFrame)) << testing::PrintToString(aboutFrame);
    }
    EXPECT_TRUE(aboutFrame.left() >= available().left() && aboutFrame.right() <= available().right())
        << testing::PrintToString(aboutFrame);
}

} // namespace
