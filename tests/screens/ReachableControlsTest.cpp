// Run once per screen, like the placement tests: the test's environment
// gives the offscreen platform a single screen of that size and scale.

#include "main_window/winMain.h"
#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopPopupMenu.h"
#include "platform/ui/DesktopTextArea.h"
#include "workflow/LyricsAssembly.h"
#include "workflow/WorkspaceSetup.h"

#include "DevicePixels.h"
#include "PlacedFrame.h"
#include "QtPrinters.h"
#include "ShownPart.h"
#include "Wheel.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <optional>
#include <vector>

namespace {

enum class Sizing { AsPlaced, Maximised, Minimum, Given };

// How long a step may take to bring the caret into view: well over what it
// takes under AddressSanitizer with every core busy (a fifth of a second).
constexpr int kCaretPatienceMs = 2000;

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
    {"1366x768@150%", "as placed", Sizing::AsPlaced, {}},
    {"1366x768@150%", "maximised", Sizing::Maximised, {}},
    {"1366x768@150%", "at its minimum", Sizing::Minimum, {}},
    {"1366x768@200%", "as placed", Sizing::AsPlaced, {}},
    {"1366x768@200%", "maximised", Sizing::Maximised, {}},
    {"1366x768@200%", "at its minimum", Sizing::Minimum, {}},
    {"1280x720-bottom-panel", "as placed", Sizing::AsPlaced, {}},
    {"1280x720-bottom-panel", "maximised", Sizing::Maximised, {}},
    {"1280x720-bottom-panel", "at its minimum", Sizing::Minimum, {}},
    {"1024x600-late-frame", "as placed", Sizing::AsPlaced, {}},
    {"1024x600-late-frame", "at its minimum", Sizing::Minimum, {}},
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
            sized = QTest::qWaitFor(
                [&] { return window.isMaximized() && window.size() == offscreenMaximisedSize(window); });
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
    // the screen leaves inside the frame, in device pixels too: at a
    // fractional scale it is rounded down.
    void expectTheDesignedMinimumWhereItFits()
    {
        const QSize room = available().size() - placedFrameSize(window) - QSize(0, window.menuBar()->height());
        const QSize minimum = window.centralWidget()->size();
        const QSize designed = winMain::kMinimumSize;
        for (const auto &[got, design, fits] : {std::tuple{minimum.width(), designed.width(), room.width()},
                                                std::tuple{minimum.height(), designed.height(), room.height()}}) {
            if (design <= fits) {
                EXPECT_EQ(got, design);
            } else {
                // Rounded down by at most what the rounding of the room can take.
                EXPECT_LE(got, fits);
                EXPECT_GE(got, fits - 3);
            }
        }

        const qreal ratio = window.devicePixelRatio();
        const QSize framedMinimum = window.minimumSize() * ratio + QSize(2, 2) * kOffscreenFrame;
        const QSize screen = screenInDevicePixels();
        EXPECT_LE(framedMinimum.width(), screen.width());
        EXPECT_LE(framedMinimum.height(), screen.height());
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

// What the writer does in the lyrics, one step at a time.
using CaretStep = std::function<void(winMain &)>;

std::vector<CaretStep> times(int count, const CaretStep &step)
{
    return std::vector<CaretStep>(count, step);
}

CaretStep key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [=](winMain &window) { QTest::keyClick(window.txtLyrics(), key, modifiers); };
}

CaretStep typed(const QString &text)
{
    return [=](winMain &window) { QTest::keyClicks(window.txtLyrics(), text); };
}

struct CaretCase {
    const char *what;
    int linesBefore; // of lyrics there before the writer clicks into them
    std::vector<CaretStep> steps;
};

std::vector<CaretCase> caretCases()
{
    const CaretStep typeALine = [](winMain &window) {
        QTest::keyClicks(window.txtLyrics(), QStringLiteral("la la la"));
        QTest::keyClick(window.txtLyrics(), Qt::Key_Return);
    };
    std::vector<CaretStep> arrows = times(60, key(Qt::Key_Down));
    const std::vector<CaretStep> up = times(60, key(Qt::Key_Up));
    arrows.insert(arrows.end(), up.begin(), up.end());
    return {
        {"typing line after line", 0, times(40, typeALine)},
        {"typing along a line", 0, times(12, typed(QStringLiteral("la la la ")))},
        {"a 200 KB paste, then typing", 0, {key(Qt::Key_V, Qt::ControlModifier), typed(QStringLiteral("la"))}},
        {"arrow keys down and up", 60, arrows},
        {"a suggestion inserted", 60, times(3, [](winMain &window) { window.btnAcceptLine()->click(); })},
    };
}

// Whether the writer sees the caret of the text area whole.
bool caretShown(const platform::DesktopTextArea &area)
{
    return shownPart(*area.viewport()).contains(area.cursorRect());
}

// Whatever moves the caret of the lyrics (typing, a paste, the arrow keys, a
// suggestion inserted) brings it into view, scrolling the content only as
// far as that takes, as an editor keeps its caret in view.
TEST_F(ReachableControls, TheCaretOfTheLyricsStaysInView)
{
    QGuiApplication::clipboard()->setText(QStringList(10000, QStringLiteral("we sing in the rain")).join(u'\n'));
    for (const WindowSize &size : sizes) {
        SCOPED_TRACE(size.what);
        for (const CaretCase &c : caretCases()) {
            SCOPED_TRACE(c.what);
            SizedWindow sized(size);
            winMain &window = sized.window;
            workflow::LyricsAssembly assembly(window);
            window.lstSuggestions()->AddRow({QStringLiteral("Neon rain")});
            window.lstSuggestions()->SetSelectedRowIndex(0);
            platform::DesktopTextArea &lyrics = *window.txtLyrics();
            if (c.linesBefore > 0)
                lyrics.SetText(QStringList(c.linesBefore, QStringLiteral("we sing in the rain")).join(u'\n'));
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // On a screen much smaller than the design the lyrics may lie
            // wholly out of view until the writer scrolls to them.
            if (shownPart(*lyrics.viewport()).isEmpty())
                scrollIntoView(lyrics);
            const QRect shown = shownPart(*lyrics.viewport());
            QTest::mouseClick(lyrics.viewport(), Qt::LeftButton, Qt::NoModifier, shown.topLeft() + QPoint(20, 5));
            ASSERT_EQ(QApplication::focusWidget(), &lyrics);

            const QWidget &content = *window.lblHero()->parentWidget();
            for (size_t i = 0; i < c.steps.size(); ++i) {
                const QPoint before = content.pos();
                c.steps[i](window);
                if (!QTest::qWaitFor([&] { return caretShown(lyrics); }, kCaretPatienceMs)) {
                    ADD_FAILURE() << "after step " << i + 1 << " the caret "
                                  << testing::PrintToString(lyrics.cursorRect()) << " is not in the part shown "
                                  << testing::PrintToString(shownPart(*lyrics.viewport()));
                    break;
                }
                // Scrolled no further than the caret's line needs.
                const QRect caret = lyrics.cursorRect();
                const QRect view = shownPart(*lyrics.viewport());
                if (content.y() < before.y()) {
                    EXPECT_EQ(caret.bottom(), view.bottom()) << "after step " << i + 1;
                }
                if (content.y() > before.y()) {
                    EXPECT_EQ(caret.top(), view.top()) << "after step " << i + 1;
                }
            }
        }
    }
    QGuiApplication::clipboard()->clear();
}

// A point of the text area in view, where a click puts the caret on a line
// that the view does not show whole.
std::optional<QPoint> pointOnACutLine(const platform::DesktopTextArea &area)
{
    const QRect shown = shownPart(*area.viewport());
    const QPoint lowest(shown.left() + 20, shown.bottom());
    if (area.cursorRect(area.cursorForPosition(lowest)).bottom() > shown.bottom())
        return lowest;
    return std::nullopt;
}

// Clicks leave the content where it is, so that the next click lands where
// the writer aims: a click in the lyrics puts the caret where the writer
// points, on a line the view cuts too (the keys then bring it into view),
// and a double-click on a suggestion puts it at the end of the lyrics.
TEST_F(ReachableControls, ClicksLeaveTheContentWhereItIs)
{
    int cutSizes = 0;
    for (const WindowSize &size : sizes) {
        SCOPED_TRACE(size.what);
        SizedWindow sized(size);
        winMain &window = sized.window;
        platform::DesktopTextArea &lyrics = *window.txtLyrics();
        lyrics.SetText(QStringList(60, QStringLiteral("we sing in the rain")).join(u'\n'));
        if (shownPart(*lyrics.viewport()).isEmpty())
            scrollIntoView(lyrics); // out of view on a screen much smaller than the design
        QCoreApplication::processEvents();
        const std::optional<QPoint> cutLine = pointOnACutLine(lyrics);
        if (!cutLine)
            continue;
        ++cutSizes;
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const QWidget &content = *window.lblHero()->parentWidget();
        // Timers due now run in the order they were started.
        const auto settle = [&] {
            bool settled = false;
            QTimer::singleShot(0, &window, [&] { settled = true; });
            return QTest::qWaitFor([&] { return settled; });
        };

        QRect before = content.geometry();
        QTest::mouseClick(lyrics.viewport(), Qt::LeftButton, Qt::NoModifier, *cutLine);
        ASSERT_EQ(QApplication::focusWidget(), &lyrics);
        ASSERT_FALSE(caretShown(lyrics)) << "the caret lies on the cut line";
        ASSERT_TRUE(settle());
        EXPECT_EQ(content.geometry(), before);

        QTest::keyClick(&lyrics, Qt::Key_Right);
        EXPECT_TRUE(QTest::qWaitFor([&] { return caretShown(lyrics); }, kCaretPatienceMs));

        workflow::LyricsAssembly assembly(window);
        platform::DesktopListBox &suggestions = *window.lstSuggestions();
        QObject::connect(&suggestions, &platform::DesktopListBox::DoublePressed, &assembly,
                         &workflow::LyricsAssembly::SuggestionsDoublePressed);
        suggestions.AddRow({QStringLiteral("Neon rain")});
        const QPoint row = suggestions.visualRect(suggestions.model()->index(0, 0)).center();
        before = content.geometry();
        QTest::mouseClick(suggestions.viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QTest::mouseDClick(suggestions.viewport(), Qt::LeftButton, Qt::NoModifier, row);
        ASSERT_TRUE(lyrics.Text().endsWith(QStringLiteral("Neon rain")));
        ASSERT_TRUE(settle());
        EXPECT_EQ(content.geometry(), before);
    }
    if (cutSizes == 0)
        GTEST_SKIP() << "every size of the window on this screen shows the lyrics whole";
}

QScrollArea &contentArea(winMain &window)
{
    return *static_cast<QScrollArea *>(window.centralWidget());
}

// The window as the Opening set-up leaves it, the lists full enough to scroll.
void fillControls(winMain &window)
{
    workflow::ConfigureSelectors(window);
    for (platform::DesktopPopupMenu *popup : {window.popGenre(), window.popMood(), window.popPerspective()})
        popup->SetSelectedRowIndex(2);
    for (platform::DesktopListBox *list : {window.lstSections(), window.lstSuggestions()}) {
        for (int row = 0; row < 60; ++row)
            list->AddRow(QStringList(list->ColumnCount(), QStringLiteral("row %1").arg(row)));
    }
    QCoreApplication::processEvents(); // the lists lay out their rows
    for (platform::DesktopListBox *list : {window.lstSections(), window.lstSuggestions()}) {
        // Halfway, so that the list could scroll either way.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    }
}

// What the wheel changes of a control in the content: a pop-up's selected
// row, a list's scroll position.
struct WheelTaker {
    const char *name;
    std::function<QWidget *(winMain &)> control;
    std::function<int(winMain &)> value;
};

const WheelTaker kWheelTakers[] = {
    {"popGenre", [](winMain &w) { return w.popGenre(); }, [](winMain &w) { return w.popGenre()->SelectedRowIndex(); }},
    {"popMood", [](winMain &w) { return w.popMood(); }, [](winMain &w) { return w.popMood()->SelectedRowIndex(); }},
    {"popPerspective", [](winMain &w) { return w.popPerspective(); },
     [](winMain &w) { return w.popPerspective()->SelectedRowIndex(); }},
    {"lstSections", [](winMain &w) { return w.lstSections(); },
     [](winMain &w) { return w.lstSections()->verticalScrollBar()->value(); }},
    {"lstSuggestions", [](winMain &w) { return w.lstSuggestions(); },
     [](winMain &w) { return w.lstSuggestions()->verticalScrollBar()->value(); }},
};

// Where the content scrolls, a pop-up menu or list that the writer has not
// clicked into lets the wheel scroll the content; once clicked into, it
// takes the wheel as it always has.
TEST_F(ReachableControls, TheWheelChangesOnlyAControlClickedInto)
{
    for (const WindowSize &size : sizes) {
        SCOPED_TRACE(size.what);
        for (const WheelTaker &taker : kWheelTakers) {
            SCOPED_TRACE(taker.name);
            for (const bool clickedInto : {false, true}) {
                SCOPED_TRACE(clickedInto ? "clicked into" : "not clicked into");
                SizedWindow sized(size);
                winMain &window = sized.window;
                fillControls(window);
                QWidget &control = *taker.control(window);
                const QScrollBar &contentBar = *contentArea(window).verticalScrollBar();
                const bool contentScrolls = contentBar.maximum() > 0
                                            || contentArea(window).horizontalScrollBar()->maximum() > 0;
                if (!contentScrolls && !clickedInto)
                    continue; // nothing slides under the pointer
                scrollIntoView(control);
                if (clickedInto)
                    control.setFocus(Qt::MouseFocusReason);
                const int notches = contentBar.value() < contentBar.maximum() ? 1 : -1;
                const int value = taker.value(window);
                const int contentAt = contentBar.value();

                turnWheel(window, control.mapTo(&window, shownPart(control).center()), notches);

                if (clickedInto) {
                    EXPECT_NE(taker.value(window), value);
                    EXPECT_EQ(contentBar.value(), contentAt);
                } else {
                    EXPECT_EQ(taker.value(window), value);
                    EXPECT_EQ(contentBar.value() != contentAt, contentBar.maximum() > 0);
                }
            }
        }
    }
}

// The writer scrolls down the brief's column with the pointer held still:
// the pop-up menus slide under it and keep their rows, and the content
// scrolls as far as the notches take it.
TEST_F(ReachableControls, TheWheelScrollsPastTheBriefsPopUpMenus)
{
    const struct {
        const char *screen;
        QPoint at; // in the window
        int notches;
    } walks[] = {
        {"1024x600", {150, 100}, 10},
        {"1366x768@125%", {300, 80}, 15},
        {"1366x768@150%", {150, 100}, 15},
    };
    int walked = 0;
    for (const auto &walk : walks) {
        if (QGuiApplication::primaryScreen()->name() != QLatin1String(walk.screen))
            continue;
        ++walked;
        const WindowSize asPlaced{walk.screen, "as placed", Sizing::AsPlaced, {}};
        SizedWindow sized(asPlaced);
        winMain &window = sized.window;
        fillControls(window);
        turnWheel(window, walk.at, walk.notches);

        for (platform::DesktopPopupMenu *popup : {window.popGenre(), window.popMood(), window.popPerspective()})
            EXPECT_EQ(popup->SelectedRowIndex(), 2) << popup->objectName().toStdString();
        const QScrollBar &bar = *contentArea(window).verticalScrollBar();
        EXPECT_EQ(bar.value(), std::min(bar.maximum(), walk.notches * QApplication::wheelScrollLines() * bar.singleStep()));
    }
    if (walked == 0)
        GTEST_SKIP() << "no walk on this screen";
}

// The laptop's screen at 125 %, where the walks of the wheel below are
// taken: the window as placed, filled as the Opening set-up leaves it.
struct LaptopWindow {
    static constexpr const char *kScreen = "1366x768@125%";

    LaptopWindow()
    {
        fillControls(window);
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            ADD_FAILURE() << "the window did not become active";
    }

    QScrollBar &contentBar() { return *contentArea(window).verticalScrollBar(); }
    int contentNotch() { return QApplication::wheelScrollLines() * contentBar().singleStep(); }

    SizedWindow sized{{kScreen, "as placed", Sizing::AsPlaced, {}}};
    winMain &window = sized.window;
};

// Picks the row of the pop-up menu with the mouse, as the writer does: a
// click opens its list, a click on the row picks it and closes the list.
void pickWithTheMouse(platform::DesktopPopupMenu &popup, const QString &text)
{
    const int row = popup.findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    ASSERT_TRUE(pressReaches(popup));
    QTest::mouseClick(&popup, Qt::LeftButton, Qt::NoModifier, shownPart(popup).center());
    QAbstractItemView &rows = *popup.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.isVisible(); })) << "the pop-up menu did not open";
    // The pop-up menu takes a release this soon after it opened for the end
    // of the click that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::NoModifier,
                      rows.visualRect(rows.model()->index(row, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.isVisible(); })) << "the pop-up menu stayed open";
    ASSERT_EQ(popup.SelectedRowIndex(), row);
    ASSERT_EQ(popup.window()->focusWidget(), &popup);
}

// On a laptop's screen at 125 % the writer picks a perspective with the
// mouse, which leaves the focus in the pop-up menu, puts the pointer on the
// background above it and turns the wheel down to read on, and back up: the
// first notch slides the pop-up menu under the still pointer, and the
// notches after it scroll the content past it, in a quick run as well as
// one notch at a time, the wheel resting between them as the writer reads.
// The pop-up menu takes the wheel again once the writer clicks it again.
TEST_F(ReachableControls, TheWheelScrollsPastAPopUpMenuJustUsed)
{
    if (QGuiApplication::primaryScreen()->name() != QLatin1String(LaptopWindow::kScreen))
        GTEST_SKIP() << "the walk is on the laptop's screen";
    const struct {
        const char *what;
        quint64 between; // milliseconds
    } walks[] = {
        {"a quick run", 100},
        {"a notch at a time, reading between them", 1500},
    };
    for (const auto &walk : walks) {
        SCOPED_TRACE(walk.what);
        LaptopWindow laptop;
        winMain &window = laptop.window;
        platform::DesktopPopupMenu &perspective = *window.popPerspective();
        const QString secondPerson = QStringLiteral("Second Person");
        ASSERT_NO_FATAL_FAILURE(pickWithTheMouse(perspective, secondPerson));

        // 70 of the screen's own pixels above its middle: the gap between
        // the idea's text area and the pop-up menus.
        const int above = qRound(70 / window.devicePixelRatio());
        const QPoint pointer = perspective.mapTo(&window, perspective.rect().center() - QPoint(0, above));
        ASSERT_EQ(window.childAt(pointer), window.lblHero()->parentWidget()) << "not on the background";
        const QScrollBar &contentBar = laptop.contentBar();
        quint64 time = 10000;
        turnWheel(window, pointer, 1, time);
        ASSERT_TRUE(perspective.rect().contains(perspective.mapFrom(&window, pointer)))
            << "the first notch did not slide the pop-up menu under the pointer";
        for (int i = 1; i < 6; ++i)
            turnWheel(window, pointer, 1, time += walk.between);
        EXPECT_EQ(contentBar.value(), std::min(contentBar.maximum(), 6 * laptop.contentNotch()));
        for (int i = 0; i < 6; ++i)
            turnWheel(window, pointer, -1, time += walk.between);

        EXPECT_EQ(perspective.currentText(), secondPerson);
        for (platform::DesktopPopupMenu *popup : {window.popGenre(), window.popMood()})
            EXPECT_EQ(popup->SelectedRowIndex(), 2) << popup->objectName().toStdString();
        EXPECT_EQ(contentBar.value(), 0);

        // Clicked again, it opens its list, which the writer closes.
        QTest::mouseClick(&perspective, Qt::LeftButton, Qt::NoModifier, shownPart(perspective).center());
        QAbstractItemView &rows = *perspective.view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows.isVisible(); })) << "the pop-up menu did not open";
        QTest::keyClick(&rows, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.isVisible(); })) << "the pop-up menu stayed open";
        const int contentAt = contentBar.value();
        turnWheel(window, perspective.mapTo(&window, shownPart(perspective).center()), 1, time += walk.between);
        EXPECT_NE(perspective.currentText(), secondPerson) << "clicked again, it did not take the wheel";
        EXPECT_EQ(contentBar.value(), contentAt);
    }
}

// The writer clicks into the song map and turns the wheel down through its
// sections and back up, a notch at a time without resting: the list takes
// the run, and at its end the run's notches scroll nothing, rather than the
// content; then back up, they scroll the list.
TEST_F(ReachableControls, TheSongMapKeepsItsRunOfTheWheelPastItsEnd)
{
    if (QGuiApplication::primaryScreen()->name() != QLatin1String(LaptopWindow::kScreen))
        GTEST_SKIP() << "the walk is on the laptop's screen";
    LaptopWindow laptop;
    winMain &window = laptop.window;
    platform::DesktopListBox &sections = *window.lstSections();
    // The writer brings the list into view with the scroll bar, the content
    // two notches short of its end.
    QScrollBar &contentBar = laptop.contentBar();
    contentBar.setValue(contentBar.maximum() - 2 * laptop.contentNotch());
    ASSERT_FALSE(shownPart(*sections.viewport()).isEmpty()) << "the song map is out of view";
    const QPoint onTheList = shownPart(*sections.viewport()).center();
    QTest::mouseClick(sections.viewport(), Qt::LeftButton, Qt::NoModifier, onTheList);
    ASSERT_TRUE(sections.hasFocus());
    QScrollBar &rows = *sections.verticalScrollBar();
    // Less than two notches short of its end.
    rows.setValue(rows.maximum() - 2 * QApplication::wheelScrollLines() * rows.singleStep() + 1);
    const int contentAt = contentBar.value();
    const QPoint pointer = sections.viewport()->mapTo(&window, onTheList);

    quint64 time = 10000;
    for (int i = 0; i < 8; ++i)
        turnWheel(window, pointer, 1, time += 300);
    EXPECT_EQ(rows.value(), rows.maximum());
    EXPECT_EQ(contentBar.value(), contentAt) << "the content took the rest of the list's run";
    turnWheel(window, pointer, -1, time += 300);
    EXPECT_LT(rows.value(), rows.maximum()) << "the list did not take the notch back up";
    EXPECT_EQ(contentBar.value(), contentAt);
}

} // namespace
