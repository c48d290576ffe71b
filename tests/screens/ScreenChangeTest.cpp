// Run on two screens side by side: a desktop monitor and, to its right, a
// laptop's 1366 by 768 screen scaled by 1.25.

#include "main_window/winMain.h"

#include "QtPrinters.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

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
// window is moved to, and comes back when it returns.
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
    EXPECT_EQ(window.minimumSize(), designed.boundedTo(room));
    EXPECT_NE(window.minimumSize(), designed) << "the laptop's screen is smaller than the minimum";

    window.windowHandle()->setScreen(desktop);
    EXPECT_EQ(window.minimumSize(), designed);
}

} // namespace
