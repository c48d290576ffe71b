// Run once per screen size, like the placement tests: the test's environment
// gives the offscreen platform a single screen of that size.

#include "main_window/winMain.h"
#include "platform/ui/DesktopLabel.h"

#include "QtPrinters.h"
#include "ShownPart.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Sizing { AsPlaced, Maximised, Minimum, Given };

struct WindowSize {
    QSize screen;
    const char *what;
    Sizing sizing;
    QSize window; // with the menu bar, without the frame; only for Sizing::Given
};

// Sizes the window takes on each screen. A desktop's top panel of 27 pixels
// leaves a 1366 by 768 screen an area in which the window first opens at
// 1280 by 693 and is maximised to 1366 by 717 under a 24-pixel title bar.
const WindowSize kWindowSizes[] = {
    {{1920, 1080}, "as placed", Sizing::AsPlaced, {}},
    {{1366, 768}, "as placed", Sizing::AsPlaced, {}},
    {{1366, 768}, "maximised", Sizing::Maximised, {}},
    {{1366, 768}, "placed below a top panel", Sizing::Given, {1280, 693}},
    {{1366, 768}, "maximised below a top panel", Sizing::Given, {1366, 717}},
    {{1366, 768}, "at its minimum", Sizing::Minimum, {}},
    {{1280, 720}, "as placed", Sizing::AsPlaced, {}},
    {{1280, 720}, "maximised", Sizing::Maximised, {}},
    {{1280, 720}, "at its minimum", Sizing::Minimum, {}},
};

std::vector<WindowSize> sizesOnThisScreen()
{
    std::vector<WindowSize> sizes;
    for (const WindowSize &size : kWindowSizes) {
        if (size.screen == QGuiApplication::primaryScreen()->size())
            sizes.push_back(size);
    }
    return sizes;
}

bool isSeparator(const QWidget &control)
{
    return control.objectName().startsWith(QLatin1String("SeparatorLine"));
}

// One main window, shown and sized as the case says.
class SizedWindow {
public:
    explicit SizedWindow(const WindowSize &size)
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            ADD_FAILURE() << "window not exposed";
        bool sized = true;
        switch (size.sizing) {
        case Sizing::AsPlaced:
            break;
        case Sizing::Maximised:
            window.showMaximized();
            sized = QTest::qWaitFor([&] {
                return window.isMaximized()
                       && window.frameGeometry() == QGuiApplication::primaryScreen()->availableGeometry();
            });
            break;
        case Sizing::Minimum:
            window.resize(1, 1);
            sized = QTest::qWaitFor([&] { return window.centralWidget()->size() == winMain::kMinimumSize; });
            break;
        case Sizing::Given:
            window.resize(size.window);
            sized = QTest::qWaitFor([&] { return window.size() == size.window; });
            break;
        }
        if (!sized)
            ADD_FAILURE() << "the window kept its size " << testing::PrintToString(window.size());
        QTest::qWait(20);
    }

    // The controls, on the widget that holds them all.
    std::vector<QWidget *> controls()
    {
        std::vector<QWidget *> found;
        for (QObject *child : window.lblHero()->parentWidget()->children()) {
            if (auto *control = qobject_cast<QWidget *>(child))
                found.push_back(control);
        }
        return found;
    }

    winMain window;
};

class ReachableControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        sizes = sizesOnThisScreen();
        ASSERT_FALSE(sizes.empty()) << "not one of the test screens: "
                                    << testing::PrintToString(QGuiApplication::primaryScreen()->size());
    }

    std::vector<WindowSize> sizes;
};

TEST_F(ReachableControls, EveryControlScrollsIntoViewWholeAndTakesAPress)
{
    for (const WindowSize &size : sizes) {
        SCOPED_TRACE(size.what);
        SizedWindow sized(size);
        SCOPED_TRACE("window " + testing::PrintToString(sized.window.size()));
        const std::vector<QWidget *> controls = sized.controls();
        ASSERT_EQ(controls.size(), 36u);

        const QWidget &content = *controls.front()->parentWidget();
        for (QWidget *control : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(content.rect().contains(control->geometry()))
                << "lies outside what can be reached: " << testing::PrintToString(control->geometry());

            scrollIntoView(*control);
            const QRect shown = shownPart(*control);
            // Only the long separator lines may be longer than the view at small
            // sizes; they then fill it from top to bottom.
            const QRect view = shownPart(*content.parentWidget());
            if (isSeparator(*control) && control->height() > view.height()) {
                EXPECT_EQ(shown.height(), view.height()) << testing::PrintToString(shown);
            } else {
                EXPECT_EQ(shown, control->rect()) << "not seen whole";
            }
            EXPECT_TRUE(pressReaches(*control));
        }
    }
}

TEST_F(ReachableControls, NoControlCoversAnother)
{
    for (const WindowSize &size : sizes) {
        SCOPED_TRACE(size.what);
        SizedWindow sized(size);
        SCOPED_TRACE("window " + testing::PrintToString(sized.window.size()));
        const std::vector<QWidget *> controls = sized.controls();
        for (size_t i = 0; i < controls.size(); ++i) {
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const QWidget &a = *controls[i];
                const QWidget &b = *controls[j];
                // The separator lines meet where they divide the columns.
                if (isSeparator(a) && isSeparator(b))
                    continue;
                EXPECT_FALSE(a.geometry().intersects(b.geometry()))
                    << a.objectName().toStdString() << " " << testing::PrintToString(a.geometry()) << " and "
                    << b.objectName().toStdString() << " " << testing::PrintToString(b.geometry());
            }
        }
    }
}

} // namespace
