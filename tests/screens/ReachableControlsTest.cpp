// Run once per screen, like the placement tests: the test's environment
// gives the offscreen platform a single screen of that size and scale.

#include "main_window/winMain.h"
#include "platform/ui/DesktopLabel.h"

#include "QtPrinters.h"
#include "ShownPart.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Sizing { AsPlaced, Maximised, Minimum, Given };

struct WindowSize {
    const char *screen;
    const char *what;
    Sizing sizing;
    QSize window; // with the menu bar, without the frame; only for Sizing::Given
};

// Sizes the window takes on each screen. A desktop's top panel of 27 pixels
// leaves a 1366 by 768 screen an area in which the window first opens at
// 1280 by 693 and is maximised to 1366 by 717 under a 24-pixel title bar.
const WindowSize kWindowSizes[] = {
    {"1920x1080", "as placed", Sizing::AsPlaced, {}},
    {"1366x768", "as placed", Sizing::AsPlaced, {}},
    {"1366x768", "maximised", Sizing::Maximised, {}},
    {"1366x768", "placed below a top panel", Sizing::Given, {1280, 693}},
    {"1366x768", "maximised below a top panel", Sizing::Given, {1366, 717}},
    {"1366x768", "at its minimum", Sizing::Minimum, {}},
    {"1280x720", "as placed", Sizing::AsPlaced, {}},
    {"1280x720", "maximised", Sizing::Maximised, {}},
    {"1280x720", "at its minimum", Sizing::Minimum, {}},
    {"1024x600", "as placed", Sizing::AsPlaced, {}},
    {"1024x600", "at its minimum", Sizing::Minimum, {}},
    {"1366x768@125%", "as placed", Sizing::AsPlaced, {}},
    {"1366x768@125%", "maximised", Sizing::Maximised, {}},
    {"1366x768@125%", "at its minimum", Sizing::Minimum, {}},
    {"1366x768@200%", "as placed", Sizing::AsPlaced, {}},
    {"1366x768@200%", "maximised", Sizing::Maximised, {}},
    {"1366x768@200%", "at its minimum", Sizing::Minimum, {}},
    {"1280x720-bottom-panel", "as placed", Sizing::AsPlaced, {}},
    {"1280x720-bottom-panel", "maximised", Sizing::Maximised, {}},
    {"1280x720-bottom-panel", "at its minimum", Sizing::Minimum, {}},
};

std::vector<WindowSize> sizesOnThisScreen()
{
    std::vector<WindowSize> sizes;
    for (const WindowSize &size : kWindowSizes) {
        if (QGuiApplication::primaryScreen()->name() == QLatin1String(size.screen))
            sizes.push_back(size);
    }
    return sizes;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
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
                       && window.frameGeometry() == available();
            });
            break;
        case Sizing::Minimum:
            window.resize(1, 1);
            sized = QTest::qWaitFor([&] { return window.size() == window.minimumSize(); });
            expectTheDesignedMinimumWhereItFits();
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

    // The minimum below the menu bar is the design's, but never more than
    // the screen leaves inside the frame.
    void expectTheDesignedMinimumWhereItFits()
    {
        const QSize frame = window.frameGeometry().size() - window.size();
        const QSize room = available().size() - frame - QSize(0, window.menuBar()->height());
        EXPECT_EQ(window.centralWidget()->size(), winMain::kMinimumSize.boundedTo(room));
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
                                    << QGuiApplication::primaryScreen()->name().toStdString();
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

        // The window system places a maximised window; sizes given by hand
        // stand for panels this screen does not have.
        if (size.sizing == Sizing::AsPlaced || size.sizing == Sizing::Minimum) {
            EXPECT_TRUE(available().contains(sized.window.frameGeometry()))
                << "frame " << testing::PrintToString(sized.window.frameGeometry());
        }
        const QSize area = sized.window.centralWidget()->size();
        const bool belowTheMinimum = area.width() < winMain::kMinimumSize.width()
                                     || area.height() < winMain::kMinimumSize.height();

        const QWidget &content = *controls.front()->parentWidget();
        for (QWidget *control : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(content.rect().contains(control->geometry()))
                << "lies outside what can be reached: " << testing::PrintToString(control->geometry());

            scrollIntoView(*control);
            const QRect shown = shownPart(*control);
            // Only the long separator lines may be longer than the view at small
            // sizes; they then fill it from top to bottom. On a screen smaller
            // than the window's minimum any control may be longer than the
            // view, and then fills it from its own top-left corner.
            const QRect view = shownPart(*content.parentWidget());
            if (belowTheMinimum) {
                EXPECT_EQ(shown, QRect(QPoint(0, 0), control->size().boundedTo(view.size()))) << "not seen";
            } else if (isSeparator(*control) && control->height() > view.height()) {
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
