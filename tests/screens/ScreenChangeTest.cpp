// Run on two screens side by side: a desktop monitor and, to its right, a
// laptop's 1366 by 768 screen scaled by 1.25.

#include "main_window/winMain.h"

#include "platform/screen/ScreenFit.h"

#include "GeometryKeepingWindowManager.h"
#include "QtPrinters.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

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

        if (c.maximised) {
            window.showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
        }

        window.windowHandle()->setScreen(laptop);
        if (c.maximised) {
            window.showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isMaximized(); }));
        }

        ASSERT_EQ(window.screen(), laptop);
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(laptop->availableGeometry().contains(frame)) << testing::PrintToString(frame);
        // A pixel on each side goes to the rounding at the laptop's scale.
        EXPECT_GE(frame.height(), laptop->availableGeometry().height() - 2) << "as tall as fits";
    }
}

// A maximised window moved onto a smaller screen ends maximised within that
// screen's free area, though its minimum had kept it from fitting there, and
// comes back from maximised within it, also where the window manager then
// gives it back the size it had on the larger screen.
TEST(ScreenChange, AMaximisedWindowMovedToASmallerScreenStaysMaximisedWithinIt)
{
    QScreen *laptop = screenNamed("laptop");
    ASSERT_NE(laptop, nullptr) << "the laptop's test screen is missing";
    for (const bool sizeKept : {false, true}) {
        SCOPED_TRACE(sizeKept ? "the window manager gives back the size it kept" : "restored");
        winMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QSize before = window.size();
        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));

        window.windowHandle()->setScreen(laptop);

        const QRect area = laptop->availableGeometry();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized() && area.contains(window.frameGeometry()); }))
            << (window.isMaximized() ? "maximised " : "not maximised ")
            << testing::PrintToString(window.frameGeometry());
        std::optional<GeometryKeepingWindowManager> windowManager;
        if (sizeKept)
            windowManager.emplace(window, QRect(area.topLeft() + QPoint(20, 40), before));
        window.showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isMaximized() && (!windowManager || windowManager->gaveItBack()); }));
        // Where it settles, once that has been judged.
        const auto *fit = window.findChild<platform::ScreenFit *>();
        ASSERT_NE(fit, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fit->restoreSettling(); }));
        EXPECT_TRUE(area.contains(window.frameGeometry())) << testing::PrintToString(window.frameGeometry());
    }
}

} // namespace
