// Run on two screens side by side: a desktop monitor and, to its right, a
// laptop's 1366 by 768 screen scaled by 1.25.

#include "main_window/winMain.h"

#include "platform/screen/ScreenFit.h"

#include "GeometryKeepingWindowManager.h"
#include "QtPrinters.h"
#include "RestoreJudged.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

QScreen *screenNamed(const char *name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name))
            return screen;
    }
    return nullptr;
}

// The minimum that a large screen allows gives way on a smaller one the
// window is moved to, and comes back when it returns, with the window.
TEST(ScreenChange, MinimumFollowsTheScreenTheWindowIsOn)
{
    QScreen *desktop = screenNamed("desktop");
    QScreen *laptop = screenNamed("laptop");
    ASSERT_TRUE(desktop && laptop) << "the two test screens are missing";
    ASSERT_EQ(QGuiApplication::primaryScreen(), desktop);

    winMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize designed = window.minimumSize();
    ASSERT_EQ(designed.width(), winMain::kMinimumSize.width());

    window.windowHandle()->setScreen(laptop);
    ASSERT_EQ(window.screen(), laptop);
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize room = laptop->availableGeometry().size() - frame;
    EXPECT_EQ(window.minimumWidth(), designed.width()) << "the laptop's screen is wide enough";
    // Rounded down at the laptop's scale.
    EXPECT_LE(window.minimumHeight(), room.height());
    EXPECT_GE(window.minimumHeight(), room.height() - 3);

    window.windowHandle()->setScreen(desktop);
    EXPECT_EQ(window.minimumSize(), designed);
    // Never resized by the writer, the window is placed again as at first,
    // though the larger minimum has resized it on the way.
    EXPECT_EQ(window.centralWidget()->size(), winMain::kDesignSize);
    EXPECT_TRUE(desktop->availableGeometry().contains(window.frameGeometry()));
}

// Where a window manager brings back a maximised window moved onto another
// screen: the geometry it had, moved along with it.
QRect movedAlong(const QRect &geometry, const QScreen &from, const QScreen &to)
{
    return geometry.translated(to.geometry().topLeft() - from.geometry().topLeft());
}

// A window on a screen it does not fit, or left partly past the free area
// of the screens, comes within the free area of the screen it is now on, as
// at first placement: whether the writer had moved it or not, and when it
// comes back from maximised.
TEST(ScreenChange, WindowMovedToASmallerScreenComesWithinItsFreeArea)
{
    QScreen *desktop = screenNamed("desktop");
    QScreen *laptop = screenNamed("laptop");
    ASSERT_TRUE(desktop && laptop) << "the two test screens are missing";
    const struct {
        const char *what;
        std::optional<QPoint> movedByTheWriter;
        bool maximised;
    } cases[] = {
        {"where the program placed it", std::nullopt, false},
        {"moved by the writer to the laptop's top-left corner", laptop->geometry().topLeft() + QPoint(30, 40), false},
        {"maximised, then restored on the laptop", std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        winMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (c.movedByTheWriter)
            window.move(*c.movedByTheWriter);

        std::optional<GeometryKeepingWindowManager> windowManager;
        if (c.maximised) {
            const QRect normal = window.geometry();
            window.showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
            windowManager.emplace(window, movedAlong(normal, *desktop, *laptop));
        }

        window.windowHandle()->setScreen(laptop);
        if (windowManager) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager->answered(); }));
            ASSERT_TRUE(windowManager->restore());
            ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager->gaveItBack(); }));
            waitForTheRestoreJudged(window);
        }

        ASSERT_EQ(window.screen(), laptop);
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(laptop->availableGeometry().contains(frame)) << testing::PrintToString(frame);
        // A pixel on each side goes to the rounding at the laptop's scale.
        EXPECT_GE(frame.height(), laptop->availableGeometry().height() - 2) << "as tall as fits";
    }
}

// Whether the frame lies within the area, where at a fractional scale the
// frame of a maximised window, rounded to whole pixels, may reach a pixel
// past the area on each side.
bool withinAtItsScale(const QRect &area, const QRect &frame, const QScreen &screen)
{
    const int rounding = screen.devicePixelRatio() == 1.0 ? 0 : 1;
    return area.adjusted(-rounding, -rounding, rounding, rounding).contains(frame);
}

// Where the window manager brings a window back from maximised on the
// screen it was moved to, from the geometry it had before.
using KeptPlace = std::function<QRect(const QRect &normal, const QScreen &from, const QScreen &to)>;

using RestoreOrder = GeometryKeepingWindowManager::Order;

struct KeptPlaceCase {
    const char *what;
    KeptPlace kept;
};

// What else holds of a window back from maximised, given back where the
// window system put it.
using BackFromMaximised = std::function<void(const QWidget &window, const QRect &givenBack)>;

// A maximised window moved from one screen onto another, the program
// maximising it again within the new free area, ends maximised within that
// area once the state it settles in has been judged, and comes back from
// maximised within it. The window manager tells the normal state that the
// program's maximise again passes through, before its geometry or after.
// Where the window manager refuses a restore below the minimum, the window
// had the geometry kept.
void expectMaximisedWithinAfterTheMove(QScreen &from, QScreen &to, const KeptPlaceCase &place,
                                       bool refusedBelowTheMinimum = false, const BackFromMaximised &andThen = {})
{
    for (const auto &o : kRestoreOrders) {
        SCOPED_TRACE(std::string(place.what) + ", " + o.what);
        winMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (window.screen() != &from)
            window.windowHandle()->setScreen(&from);
        const QRect normal = window.geometry();
        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
        const QRect area = to.availableGeometry();
        const QRect kept = place.kept(normal, from, to);
        GeometryKeepingWindowManager windowManager(window, kept, o.order);
        if (refusedBelowTheMinimum)
            windowManager.refuseRestoresBelowTheMinimum();

        window.windowHandle()->setScreen(&to);

        ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager.answered(); }));
        waitForTheRestoreJudged(window);
        ASSERT_EQ(window.screen(), &to);
        EXPECT_TRUE(window.isMaximized() && withinAtItsScale(area, window.frameGeometry(), to))
            << (window.isMaximized() ? "maximised " : "not maximised ")
            << testing::PrintToString(window.frameGeometry());
        ASSERT_TRUE(windowManager.restore());
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager.gaveItBack(); }));
        const QRect givenBack = window.geometry();
        waitForTheRestoreJudged(window);
        EXPECT_TRUE(area.contains(window.frameGeometry())) << testing::PrintToString(window.frameGeometry());
        if (andThen)
            andThen(window, givenBack);
    }
}

// Onto a smaller screen, though the window's minimum had kept it from
// fitting there. Back from maximised, the window is placed again within the
// new free area wherever its frame reaches past it: moved along from the
// larger screen, at the size kept from there, or partly past the edge of
// the screen with its title bar in reach.
TEST(ScreenChange, AMaximisedWindowMovedToASmallerScreenStaysMaximisedWithinIt)
{
    QScreen *desktop = screenNamed("desktop");
    QScreen *laptop = screenNamed("laptop");
    ASSERT_TRUE(desktop && laptop) << "the two test screens are missing";
    const KeptPlaceCase places[] = {
        {"restored", movedAlong},
        {"the window manager gives back the size it kept",
         [](const QRect &normal, const QScreen &, const QScreen &to) {
             return QRect(to.availableGeometry().topLeft() + QPoint(20, 40), normal.size());
         }},
        {"partly past the edge of the screen",
         [](const QRect &, const QScreen &, const QScreen &to) {
             const QRect area = to.availableGeometry();
             return QRect(area.center(), area.size() * 3 / 4);
         }},
    };
    for (const KeptPlaceCase &place : places)
        expectMaximisedWithinAfterTheMove(*desktop, *laptop, place);
}

// Onto a larger screen, where the window's minimum grows larger than the
// window maximised on the smaller one, and than the size it comes back to:
// xfwm4 refuses to restore a window to a size below the minimum it asks.
// The window manager gives back the size the window had on the smaller
// screen, where it was moved along or low on the larger one.
// Back from maximised, the window grows to the minimum the larger screen
// allows where it is, and moves only as far as the free area needs.
TEST(ScreenChange, AMaximisedWindowMovedToALargerScreenStaysMaximisedWithinIt)
{
    QScreen *desktop = screenNamed("desktop");
    QScreen *laptop = screenNamed("laptop");
    ASSERT_TRUE(desktop && laptop) << "the two test screens are missing";
    const auto grownWhereItIs = [&](const QWidget &window, const QRect &givenBack) {
        const auto &mainWindow = static_cast<const winMain &>(window);
        EXPECT_EQ(window.minimumSize() - QSize(0, mainWindow.menuBar()->height()), winMain::kMinimumSize);
        EXPECT_EQ(window.size(), givenBack.size().expandedTo(window.minimumSize()));
        const QRect geometry = window.geometry();
        EXPECT_EQ(geometry.x(), givenBack.x());
        const int frameBelowTheTop = window.frameGeometry().bottom() - geometry.y();
        EXPECT_EQ(geometry.y(), std::min(givenBack.y(), desktop->availableGeometry().bottom() - frameBelowTheTop));
    };
    const KeptPlaceCase places[] = {
        {"restored", movedAlong},
        {"restored low on the screen, its bottom edge past it once grown",
         [](const QRect &normal, const QScreen &, const QScreen &to) {
             const QRect area = to.availableGeometry();
             return QRect(QPoint(area.left() + 100, area.bottom() - normal.height() - 20), normal.size());
         }},
    };
    for (const KeptPlaceCase &place : places)
        expectMaximisedWithinAfterTheMove(*laptop, *desktop, place, true, grownWhereItIs);
}

// A window maximised on the laptop, moved onto the desktop, where its
// minimum grows larger than the size the window manager gives back, and
// restored there by a window manager that refuses a restore below the
// minimum. Returns as the restore settles, the window given back.
void restoreOnTheLargerScreen(winMain &window, std::optional<GeometryKeepingWindowManager> &windowManager,
                              RestoreOrder order)
{
    QScreen *desktop = screenNamed("desktop");
    QScreen *laptop = screenNamed("laptop");
    ASSERT_TRUE(desktop && laptop) << "the two test screens are missing";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.windowHandle()->setScreen(laptop);
    const QRect normal = window.geometry();
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
    windowManager.emplace(window, movedAlong(normal, *laptop, *desktop), order);
    windowManager->refuseRestoresBelowTheMinimum();
    window.windowHandle()->setScreen(desktop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager->answered(); }));
    waitForTheRestoreJudged(window);
    ASSERT_TRUE(windowManager->restore());
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowManager->gaveItBack(); }));
    const auto *fit = window.findChild<platform::ScreenFit *>();
    ASSERT_TRUE(fit && fit->restoreSettling()) << "the restore settled before the writer took hold of the window";
}

// Moved by the window system, as the writer's drag of the frame moves it,
// the button held and the pointer taken past the drag distance.
void dragTo(QWidget &window, const QPoint &to)
{
    QCursor::setPos(QCursor::pos() + QPoint(40, 30));
    window.windowHandle()->setGeometry(QRect(to, window.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry().topLeft() == to; }))
        << testing::PrintToString(window.geometry());
}

// Back from maximised on the larger screen, the window dragged by the writer
// before the restore settles keeps its size while the button is held, the
// free area told again meanwhile too: Qt would grow it to the larger minimum
// under the writer's hand, where nothing brings it within the free area. Once the button is let go the window grows
// to its minimum where the writer left it and moves only as far as the free
// area needs; where it fits there it stays.
TEST(ScreenChange, AWindowDraggedWhileARestoreSettlesOnALargerScreenGrowsOnceLetGo)
{
    const QRect area = screenNamed("desktop")->availableGeometry();
    const struct {
        const char *what;
        int roomBelow; // between the frame's bottom and the area's as dragged
        bool movedUp;
    } cases[] = {
        {"dragged low, its bottom edge past the area once grown", 10, true},
        {"dragged where the grown window fits", 400, false},
    };
    for (const auto &c : cases) {
        for (const auto &o : kRestoreOrders) {
            SCOPED_TRACE(std::string(c.what) + ", " + o.what);
            winMain window;
            std::optional<GeometryKeepingWindowManager> windowManager;
            ASSERT_NO_FATAL_FAILURE(restoreOnTheLargerScreen(window, windowManager, o.order));
            QWindow &handle = *window.windowHandle();
            // On the frame, where the writer takes hold of a window.
            QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(-1, -1));
            const QSize frame = window.frameGeometry().size() - window.size();
            const QSize dragged = window.size();
            const QPoint to(area.left() + 100, area.bottom() - c.roomBelow - (dragged.height() + frame.height() - 1));
            ASSERT_NO_FATAL_FAILURE(dragTo(window, to));
            QScreen &screen = *window.screen();
            emit screen.availableGeometryChanged(screen.availableGeometry());

            QTest::qWait(300);
            EXPECT_EQ(window.size(), dragged) << "resized while the button is held";
            QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(-1, -1));

            const QSize minimum = winMain::kMinimumSize + QSize(0, window.menuBar()->height());
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == dragged.expandedTo(minimum); }))
                << testing::PrintToString(window.geometry());
            QTest::qWait(100);
            EXPECT_EQ(window.minimumSize(), minimum);
            const QRect framed = window.frameGeometry();
            EXPECT_TRUE(area.contains(framed)) << testing::PrintToString(framed);
            const int frameBelowTheTop = framed.bottom() - window.geometry().y();
            const QPoint expected(to.x(), c.movedUp ? area.bottom() - frameBelowTheTop : to.y());
            EXPECT_EQ(window.geometry().topLeft(), expected);
        }
    }
}

// A window maximised or closed while the writer still holds the button of
// a drag made as a restore settled asks no more after the button: no
// release may come while it is maximised or closed. Closed, it has its
// minimum for when it is shown again.
TEST(ScreenChange, TheWritersDragDuringARestoreEndsWhenTheWindowIsMaximisedOrClosed)
{
    const QRect area = screenNamed("desktop")->availableGeometry();
    const struct {
        const char *what;
        std::function<void(QWidget &)> act;
    } cases[] = {
        {"maximised", [](QWidget &window) { window.showMaximized(); }},
        {"closed", [](QWidget &window) { window.close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        winMain window;
        std::optional<GeometryKeepingWindowManager> windowManager;
        ASSERT_NO_FATAL_FAILURE(restoreOnTheLargerScreen(window, windowManager, RestoreOrder::GeometryFirst));
        QWindow &handle = *window.windowHandle();
        QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(-1, -1));
        ASSERT_NO_FATAL_FAILURE(dragTo(window, area.topLeft() + QPoint(100, 100)));
        const auto *fit = window.findChild<platform::ScreenFit *>();
        ASSERT_TRUE(fit->draggedByTheWriter());

        c.act(window);

        EXPECT_TRUE(QTest::qWaitFor([&] { return !fit->draggedByTheWriter(); }));
        if (!window.isVisible()) {
            EXPECT_EQ(window.minimumSize(), winMain::kMinimumSize + QSize(0, window.menuBar()->height()));
        }
        QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(-1, -1));
    }
}

} // namespace
