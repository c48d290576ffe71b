/*
 * Checks the main window against its design: each control's kind, place, text and font from
 * kControls, how locked edges hold when the content area is resized, when the content scrolls,
 * focus order, colours, accessors, the client's settings, and how closing the window ends the
 * event loop. MainWindowTest shows one fresh window per test. Its helpers find the content widget
 * through lblHero's parent, and they take the content's scroll bars to be those outside that
 * widget. resizeContent adds the menu bar's height, so the sizes the tests pass are content sizes.
 * Two tests build their own window so they can control the palette or the event loop.
 */
#include "client/GroqAPI.h"
#include "main_window/winMain.h"
#include "platform/ui/BandedScrollBarStyle.h"
#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopPopupMenu.h"
#include "platform/ui/DesktopRectangle.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/DesktopTextField.h"
#include "shell/MainMenuBar.h"

#include "GroqTestServer.h"
#include "QtPrinters.h"
#include "ShownPart.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The window's controls as the writer sees them at the design size.
struct ExpectedControl {
    const char *name;
    const char *className;
    // Given in the content widget's coordinates at the 1280 by 780 design size.
    QRect geometry;
    const char *locks; // L, T, R, B: the edges the control keeps its distance to
    const char *text;
    double fontSize; // points; 0 = the default size
    bool bold;
    // The position in the focus chain. Values repeat within the table, and the focus test orders
    // ties by table position.
    int tabIndex;
};

const char *const kLabel = "platform::DesktopLabel";
const char *const kTextArea = "platform::DesktopTextArea";
const char *const kTextField = "platform::DesktopTextField";
const char *const kPopup = "platform::DesktopPopupMenu";
const char *const kList = "platform::DesktopListBox";
const char *const kButton = "platform::DesktopCustomButton";
const char *const kRectangle = "platform::DesktopRectangle";

// Listed in creation order. The kind test compares this list with the order of the content
// widget's children, so a new control must go in at the position where it is created.
const std::vector<ExpectedControl> kControls = {
    {"lblHero", kLabel, {20, 12, 360, 30}, "LT", "Quillbrook", 22, true, 0},
    {"lblTagline", kLabel, {20, 50, 360, 20}, "LT", "Plan, ideate, and sculpt lyrics.", 14, false, 1},
    {"lblStatus", kLabel, {400, 20, 840, 24}, "LTR", "Preparing workspace...", 14, false, 2},
    {"lblIdeaHeading", kLabel, {20, 72, 360, 22}, "LT", "Inspiration Brief", 16, true, 3},
    {"txtIdea", kTextArea, {20, 98, 360, 150}, "LT", "", 14, false, 4},
    {"popGenre", kPopup, {20, 260, 170, 28}, "LT", "", 14, false, 5},
    {"popMood", kPopup, {210, 260, 170, 28}, "LT", "", 14, false, 6},
    {"popPerspective", kPopup, {20, 294, 170, 28}, "LT", "", 14, false, 7},
    {"txtKeywords", kTextField, {210, 294, 170, 26}, "LT", "", 14, false, 8},
    {"btnOutline", kButton, {20, 332, 360, 32}, "LT", "Build Song Plan", 14, true, 9},
    {"lblSectionsHeading", kLabel, {20, 370, 360, 22}, "LT", "Song Map", 16, true, 10},
    {"lstSections", kList, {20, 396, 360, 230}, "LT", "", 0, false, 11},
    {"btnMoveSectionUp", kButton, {20, 632, 170, 26}, "L", "Move Up", 14, false, 18},
    {"btnMoveSectionDown", kButton, {210, 632, 170, 26}, "L", "Move Down", 14, false, 17},
    {"txtCustomSection", kTextField, {20, 666, 210, 26}, "L", "", 14, false, 12},
    {"btnAddSection", kButton, {240, 666, 70, 26}, "L", "Add", 14, false, 13},
    {"btnInsertSectionAbove", kButton, {312, 666, 68, 26}, "L", "Insert", 14, false, 19},
    {"btnRemoveSection", kButton, {20, 700, 170, 26}, "L", "Remove Selected", 14, false, 14},
    {"btnInsertSection", kButton, {210, 700, 170, 26}, "L", "Insert Section Tag", 14, false, 15},
    {"btnClearSections", kButton, {20, 734, 360, 26}, "L", "Clear Plan", 14, false, 16},
    {"lblSuggestionsHeading", kLabel, {400, 72, 360, 22}, "LT", "AI Suggestions", 16, true, 16},
    {"lstSuggestions", kList, {400, 98, 360, 320}, "LT", "", 0, false, 17},
    {"btnGetLines", kButton, {400, 426, 360, 30}, "L", "Inspire Selected Section", 14, true, 18},
    {"btnVariation", kButton, {400, 462, 360, 28}, "L", "Refresh / Variations", 14, false, 19},
    {"btnAcceptLine", kButton, {400, 496, 360, 28}, "L", "Insert Into Lyrics", 14, false, 20},
    {"btnAcceptAll", kButton, {400, 530, 360, 28}, "L", "Insert All Suggestions", 14, false, 21},
    {"btnThesaurus", kButton, {400, 564, 360, 28}, "L", "Thesaurus", 14, false, 22},
    {"btnRhymes", kButton, {400, 598, 360, 28}, "L", "Rhymes", 14, false, 23},
    {"btnClearSuggestions", kButton, {400, 632, 360, 26}, "L", "Clear Suggestions", 14, false, 24},
    {"lblLyricsHeading", kLabel, {780, 72, 480, 22}, "LTR", "Lyrics Workspace", 16, true, 22},
    {"txtLyrics", kTextArea, {780, 98, 480, 622}, "LTRB", "", 14, false, 23},
    {"btnCopyLyrics", kButton, {780, 732, 220, 28}, "RB", "Copy Lyrics to Clipboard", 14, false, 24},
    {"btnSaveLyricsToFile", kButton, {1040, 732, 220, 28}, "RB", "Save Lyrics to File", 14, false, 25},
    {"SeparatorLine1", kRectangle, {389, 7, 3, 766}, "LTB", "", 0, false, 26},
    {"SeparatorLine2", kRectangle, {769, 62, 3, 711}, "LTB", "", 0, false, 27},
    {"SeparatorLine3", kRectangle, {392, 62, 866, 3}, "LTR", "", 0, false, 28},
};

// The content size the geometries above were laid out for. The content never gets smaller than
// this, even when the area does.
const QSize kDesign(1280, 780);

// Reads the caption or text of each kind that has one. Pop-ups, lists and rectangles give an empty
// string, which matches their empty text in the table.
QString shownText(const QWidget &control)
{
    if (auto *label = qobject_cast<const platform::DesktopLabel *>(&control))
        return label->Text();
    if (auto *button = qobject_cast<const platform::DesktopCustomButton *>(&control))
        return button->Caption();
    if (auto *area = qobject_cast<const platform::DesktopTextArea *>(&control))
        return area->Text();
    if (auto *field = qobject_cast<const platform::DesktopTextField *>(&control))
        return field->Text();
    return {};
}

QColor pixelAt(const QImage &image, QPoint point)
{
    return image.pixelColor(point);
}

// Each test gets a fresh window, and SetUp fails the test if that window is never exposed.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The window's area below the menu bar, and the widget there that holds the controls.
    QWidget &contentArea() { return *window.centralWidget(); }
    // Found through lblHero's parent, so this is the widget that holds the controls, inside the
    // scrolling area rather than the area itself.
    QWidget &content() { return *window.lblHero()->parentWidget(); }

    // Resizes the window so that its content area, below the menu bar, gets that size.
    void resizeContent(QSize size)
    {
        // The window's size includes the menu bar, so the bar's height is added. QTRY_COMPARE then
        // waits until the layout has given the area the requested size.
        window.resize(size.width(), size.height() + window.menuBar()->height());
        QTRY_COMPARE(contentArea().size(), size);
        // Lets pending layout and scroll bar updates run before a test reads any geometry.
        QApplication::processEvents();
    }

    // The bars that scroll the whole content, as opposed to those of single controls.
    std::vector<QScrollBar *> contentScrollBars()
    {
        std::vector<QScrollBar *> bars;
        for (QScrollBar *bar : contentArea().findChildren<QScrollBar *>()) {
            // A bar outside content() belongs to the scrolling area. Bars inside it belong to
            // controls such as the text areas and lists.
            if (!content().isAncestorOf(bar))
                bars.push_back(bar);
        }
        return bars;
    }

    bool contentScrolls(Qt::Orientation orientation)
    {
        const std::vector<QScrollBar *> bars = contentScrollBars();
        return std::any_of(bars.begin(), bars.end(), [orientation](QScrollBar *bar) {
            // A bar counts only if it is shown and has room to move. A visible bar with maximum 0
            // does not scroll.
            return bar->orientation() == orientation && bar->isVisible() && bar->maximum() > 0;
        });
    }

    // Scrolls the content to the far end of both bars.
    void scrollToTheEnd()
    {
        for (QScrollBar *bar : contentScrollBars())
            bar->setValue(bar->maximum());
    }

    // Searches the content widget's descendants by object name and gives null for a name that is
    // not there.
    QWidget *controlNamed(const char *name) { return content().findChild<QWidget *>(QString::fromUtf8(name)); }

    // Every locked edge keeps its designed distance to the same edge of the
    // content area; an axis locked on neither side keeps its designed place.
    void expectLockedDistances(QSize size)
    {
        for (const ExpectedControl &expected : kControls) {
            SCOPED_TRACE(expected.name);
            const QString locks = QString::fromUtf8(expected.locks);
            const QRect design = expected.geometry;
            const QRect actual = controlNamed(expected.name)->geometry();
            // Example: txtLyrics at {780,98,480,622} gives rightGap 1280-1260=20 and bottomGap
            // 780-720=60. At 1600 by 900, locked on all four edges, that means width
            // 1600-20-780=800 and height 900-60-98=742.
            const int rightGap = kDesign.width() - (design.x() + design.width());
            const int bottomGap = kDesign.height() - (design.y() + design.height());
            const bool left = locks.contains('L');
            const bool right = locks.contains('R');
            const bool top = locks.contains('T');
            const bool bottom = locks.contains('B');
            if (left || !right) {
                EXPECT_EQ(actual.x(), design.x());
            }
            if (right) {
                EXPECT_EQ(size.width() - (actual.x() + actual.width()), rightGap);
            }
            // Width is fixed only when exactly one side is locked. A control locked on both sides
            // stretches, and one locked on neither side has its width left unchecked.
            if (left != right) {
                EXPECT_EQ(actual.width(), design.width());
            }
            if (top || !bottom) {
                EXPECT_EQ(actual.y(), design.y());
            }
            if (bottom) {
                EXPECT_EQ(size.height() - (actual.y() + actual.height()), bottomGap);
            }
            // Height follows the same rule. A button locked only on "L" keeps its designed y, but
            // its height goes unchecked.
            if (top != bottom) {
                EXPECT_EQ(actual.height(), design.height());
            }
        }
    }

    winMain window;
};

TEST_F(MainWindowTest, WindowHasTheDesignedTitleSizeAndMenuBar)
{
    EXPECT_EQ(window.windowTitle(), "Quillbrook");
    // The content widget has the design size, not the window, which also holds the menu bar.
    EXPECT_EQ(content().size(), kDesign);
    EXPECT_EQ(window.menuBar(), MainMenuBar::instance());

    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.isFullScreen());
}

TEST_F(MainWindowTest, CannotShrinkBelowTheMinimumContentSize)
{
    // Asks for far less than the minimum. After a short wait, the area is held at 960 by 640.
    window.resize(400, 300);
    QTest::qWait(20);
    EXPECT_EQ(contentArea().size(), QSize(960, 640));
}

TEST_F(MainWindowTest, ControlsHaveTheirDesignedKindGeometryTextAndFont)
{
    std::vector<QString> createdOrder;
    // children() keeps creation order. Non-widget children are skipped, so only the controls are
    // compared.
    for (QObject *child : content().children()) {
        if (child->isWidgetType())
            createdOrder.push_back(child->objectName());
    }
    // Asserted first so that the indexed loop below cannot read past createdOrder.
    ASSERT_EQ(createdOrder.size(), kControls.size());

    for (size_t i = 0; i < kControls.size(); ++i) {
        const ExpectedControl &expected = kControls[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(createdOrder[i], expected.name);
        QWidget *control = controlNamed(expected.name);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), expected.className);
        EXPECT_EQ(control->geometry(), expected.geometry);
        EXPECT_EQ(shownText(*control), QString::fromUtf8(expected.text));
        EXPECT_TRUE(control->isEnabled());
        EXPECT_TRUE(control->isVisible());

        const QFont font = control->font();
        EXPECT_EQ(font.family(), QApplication::font().family());
        // A table size of 0 means the control keeps the application's default point size, as the
        // lists and separators do.
        const double size = expected.fontSize > 0 ? expected.fontSize : QApplication::font().pointSizeF();
        EXPECT_DOUBLE_EQ(font.pointSizeF(), size);
        EXPECT_EQ(font.bold(), expected.bold);
    }
}

// The text a control shows is drawn in the control's designed font: the
// brief's and the lyrics' documents, and the pop-up menus' lists once opened.
TEST_F(MainWindowTest, TextAreasAndPopUpListsShowTheControlsFont)
{
    const auto expectSameFont = [](const QFont &shown, const QFont &designed) {
        EXPECT_DOUBLE_EQ(shown.pointSizeF(), designed.pointSizeF());
        EXPECT_EQ(shown.bold(), designed.bold());
        EXPECT_EQ(shown.family(), designed.family());
    };
    for (platform::DesktopTextArea *area : {window.txtIdea(), window.txtLyrics()}) {
        SCOPED_TRACE(area->objectName().toStdString());
        // Compares the document's default font, which the text is laid out with, against the
        // area's own widget font.
        expectSameFont(area->document()->defaultFont(), area->font());
    }
    for (platform::DesktopPopupMenu *popup : {window.popGenre(), window.popMood(), window.popPerspective()}) {
        SCOPED_TRACE(popup->objectName().toStdString());
        // Each popup is opened for the check and hidden again, so no popup stays open for the next
        // one.
        popup->showPopup();
        expectSameFont(popup->view()->font(), popup->font());
        popup->hidePopup();
    }
}

TEST_F(MainWindowTest, LockedDistancesHoldWhenResized)
{
    // At the design size, every control must sit exactly at its table geometry.
    expectLockedDistances(kDesign);

    resizeContent({1600, 900});
    expectLockedDistances({1600, 900});
    EXPECT_EQ(window.txtLyrics()->geometry(), QRect(780, 98, 800, 742));
    // Locked right and bottom, the 20-pixel gaps give x=1600-20-220=1360 and y=900-20-28=852.
    EXPECT_EQ(window.btnSaveLyricsToFile()->geometry(), QRect(1360, 852, 220, 28));
    EXPECT_EQ(window.lblStatus()->geometry(), QRect(400, 20, 1160, 24));
    // Locked top and bottom, its height grows by the 120 extra rows, from 766 to 886.
    EXPECT_EQ(window.SeparatorLine1()->geometry(), QRect(389, 7, 3, 886));
}

TEST_F(MainWindowTest, ContentScrollsOnlyWhereTheAreaIsSmallerThanTheDesign)
{
    struct Case {
        QSize area;
        bool across; // scrolls from left to right
        bool down;
    };
    // Each case is a content area size. Against the 1280 by 780 design, only a width below 1280
    // scrolls across, and only a height below 780 scrolls down.
    const Case cases[] = {
        {{1280, 780}, false, false},
        {{1600, 900}, false, false},
        {{1600, 700}, false, true},
        {{1100, 900}, true, false},
        {{960, 640}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.area));
        resizeContent(c.area);
        EXPECT_EQ(contentScrolls(Qt::Horizontal), c.across);
        EXPECT_EQ(contentScrolls(Qt::Vertical), c.down);

        // The content fills the view, the area less its scroll bars, but
        // never gets smaller than the design.
        const QSize size = content().size();
        const QSize view = content().parentWidget()->size();
        // expandedTo takes the larger value in each direction. At 1600 by 700, the content is as
        // wide as the view (the area less its vertical bar) but stays 780 high.
        EXPECT_EQ(size, view.expandedTo(kDesign));
        if (!c.across && !c.down) {
            EXPECT_EQ(size, c.area);
        }
        // Checked against the content's own size, because that, not the area's size, is what the
        // locks measure from.
        expectLockedDistances(size);
    }
    // The last case, 960 by 640, is below the design in both directions, so the content is back at
    // the design size and these controls are at their table geometry.
    EXPECT_EQ(window.txtLyrics()->geometry(), QRect(780, 98, 480, 622));
    EXPECT_EQ(window.btnCopyLyrics()->geometry(), QRect(780, 732, 220, 28));
    EXPECT_EQ(window.SeparatorLine3()->geometry(), QRect(392, 62, 866, 3));
}

TEST_F(MainWindowTest, ContentFollowsTheWheelAndItsBackgroundFillsTheArea)
{
    resizeContent({960, 640});
    const QPoint before = content().pos();
    QWidget &hero = *window.lblHero();
    const QPoint at = hero.rect().center();
    // One downward wheel step: an empty pixel delta and an angle delta of -120, the unit Qt uses
    // for one step.
    QWheelEvent wheel(at, hero.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As from the window system: only then does the label pass on what it does not use.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Delivered through the application's notify rather than straight to the label, so an
    // unaccepted wheel event is passed on to the parents.
    QApplication::instance()->notify(&hero, &wheel);
    EXPECT_LT(content().y(), before.y()) << "the content moves up as the wheel turns down";

    scrollToTheEnd();
    // Grabbed from the area, so the image is in view coordinates. The button's geometry is moved
    // by the content's position, which is negative once scrolled, to match.
    const QImage image = contentArea().grab().toImage();
    const QRect bottomRight = window.btnSaveLyricsToFile()->geometry().translated(content().pos());
    // The save button sits 20 pixels from the content's right and bottom edges, so a point 10
    // pixels past its corner is still content background.
    EXPECT_EQ(image.pixelColor(bottomRight.right() + 10, bottomRight.bottom() + 10), QColor(0xFF, 0xFF, 0xCA));
}

// Focus that the program moves to a control out of view brings it into
// view; a click leaves the view where it is, so that a second click lands
// where the first did.
TEST_F(MainWindowTest, FocusMovedByTheProgramBringsItsControlIntoView)
{
    resizeContent({960, 640});
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // As the workflow focuses the brief when a plan is asked for without one.
    scrollToTheEnd();
    platform::DesktopTextArea &brief = *window.txtIdea();
    // After scrolling to the end, the brief, at the top left, is at least partly out of view. The
    // test needs that as its starting point.
    ASSERT_NE(shownPart(brief), brief.rect());
    brief.SetFocus();
    ASSERT_EQ(QApplication::focusWidget(), &brief);
    EXPECT_EQ(shownPart(brief), brief.rect());

    // A click on the part of the suggestions list that shows.
    scrollToTheEnd();
    platform::DesktopListBox &suggestions = *window.lstSuggestions();
    const QRect shown = shownPart(suggestions);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_NE(shown, suggestions.rect());
    const QPoint before = content().pos();
    // The click goes to the window handle at the window position of the visible part's centre, so
    // it is delivered like a real click and hit-tested through the scrolled content.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      suggestions.mapTo(&window, shown.center()));
    EXPECT_EQ(QApplication::focusWidget(), &suggestions);
    // An unchanged content position shows the click did not scroll the view, even though the list
    // was only partly shown.
    EXPECT_EQ(content().pos(), before);
}

TEST_F(MainWindowTest, FocusChainOfTheFocusableControlsFollowsTheTabIndices)
{
    // Labels, buttons and separators never take the focus.
    std::vector<const ExpectedControl *> byTabIndex;
    for (const ExpectedControl &expected : kControls) {
        if (controlNamed(expected.name)->focusPolicy() != Qt::NoFocus)
            byTabIndex.push_back(&expected);
    }
    // Nine controls: two text areas, three pop-ups, two text fields and two lists.
    ASSERT_EQ(byTabIndex.size(), 9u);
    // A stable sort, so controls with equal tab indices keep their table order.
    std::stable_sort(byTabIndex.begin(), byTabIndex.end(),
                     [](auto *a, auto *b) { return a->tabIndex < b->tabIndex; });

    QStringList expected;
    for (const ExpectedControl *control : byTabIndex)
        expected.append(QString::fromUtf8(control->name));

    // The chain also holds the controls' inner parts (viewports, scroll bars).
    QStringList chain;
    QWidget *first = controlNamed(byTabIndex.front()->name);
    QWidget *widget = first;
    // Walks once round the focus chain from the first control, keeping only the expected names and
    // skipping the controls' inner widgets.
    do {
        if (expected.contains(widget->objectName()))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != first);
    EXPECT_EQ(chain.join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST_F(MainWindowTest, AccessorsFindEachControlByItsName)
{
    const std::vector<std::pair<const char *, QObject *>> accessors = {
        {"Groq", window.Groq()},
        {"lblHero", window.lblHero()},
        {"lblTagline", window.lblTagline()},
        {"lblStatus", window.lblStatus()},
        {"lblIdeaHeading", window.lblIdeaHeading()},
        {"txtIdea", window.txtIdea()},
        {"popGenre", window.popGenre()},
        {"popMood", window.popMood()},
        {"popPerspective", window.popPerspective()},
        {"txtKeywords", window.txtKeywords()},
        {"btnOutline", window.btnOutline()},
        {"lblSectionsHeading", window.lblSectionsHeading()},
        {"lstSections", window.lstSections()},
        {"btnMoveSectionUp", window.btnMoveSectionUp()},
        {"btnMoveSectionDown", window.btnMoveSectionDown()},
        {"txtCustomSection", window.txtCustomSection()},
        {"btnAddSection", window.btnAddSection()},
        {"btnInsertSectionAbove", window.btnInsertSectionAbove()},
        {"btnRemoveSection", window.btnRemoveSection()},
        {"btnInsertSection", window.btnInsertSection()},
        {"btnClearSections", window.btnClearSections()},
        {"lblSuggestionsHeading", window.lblSuggestionsHeading()},
        {"lstSuggestions", window.lstSuggestions()},
        {"btnGetLines", window.btnGetLines()},
        {"btnVariation", window.btnVariation()},
        {"btnAcceptLine", window.btnAcceptLine()},
        {"btnAcceptAll", window.btnAcceptAll()},
        {"btnThesaurus", window.btnThesaurus()},
        {"btnRhymes", window.btnRhymes()},
        {"btnClearSuggestions", window.btnClearSuggestions()},
        {"lblLyricsHeading", window.lblLyricsHeading()},
        {"txtLyrics", window.txtLyrics()},
        {"btnCopyLyrics", window.btnCopyLyrics()},
        {"btnSaveLyricsToFile", window.btnSaveLyricsToFile()},
        {"SeparatorLine1", window.SeparatorLine1()},
        {"SeparatorLine2", window.SeparatorLine2()},
        {"SeparatorLine3", window.SeparatorLine3()},
    };
    for (const auto &[name, object] : accessors) {
        SCOPED_TRACE(name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->objectName(), name);
    }

    // A control that is gone is reported as missing, not as a dangling pointer.
    delete window.lstSuggestions();
    EXPECT_EQ(window.lstSuggestions(), nullptr);
}

TEST_F(MainWindowTest, MenuItemAccessorsFindEachItemOfItsBarByName)
{
    // menuWidget returns the bar as a QMenuBar. The cast checks that it is a MainMenuBar, so that
    // its item lookup can be used.
    auto *bar = qobject_cast<MainMenuBar *>(window.menuWidget());
    ASSERT_NE(bar, nullptr);
    const std::vector<std::pair<const char *, QAction *>> accessors = {
        {"HelpMenu", window.HelpMenu()},
        {"HelpLicenseAgreement", window.HelpLicenseAgreement()},
        {"HelpAbout", window.HelpAbout()},
        {"UntitledSeparator", window.UntitledSeparator()},
        {"HelpHelpforUsers", window.HelpHelpforUsers()},
        {"EditMenu", window.EditMenu()},
        {"EditSelectAll", window.EditSelectAll()},
        {"EditSeparator2", window.EditSeparator2()},
        {"EditClear", window.EditClear()},
        {"EditPaste", window.EditPaste()},
        {"EditCopy", window.EditCopy()},
        {"EditCut", window.EditCut()},
        {"EditSeparator1", window.EditSeparator1()},
        {"EditUndo", window.EditUndo()},
        {"FileMenu", window.FileMenu()},
        {"FileQuit", window.FileQuit()},
    };
    for (const auto &[name, item] : accessors) {
        SCOPED_TRACE(name);
        ASSERT_NE(item, nullptr);
        // The window's accessor and the bar's lookup by the same name must give the very same
        // action.
        EXPECT_EQ(item, bar->item(QLatin1String(name)));
    }
}

TEST_F(MainWindowTest, ClientIsPlacedWithItsDesignedSettings)
{
    GroqAPI *groq = window.Groq();
    ASSERT_NE(groq, nullptr);
    // Parented to the window, so Qt deletes it together with the window.
    EXPECT_EQ(groq->parent(), &window);
    EXPECT_EQ(groq->Model(), "openai/gpt-oss-120b");
    EXPECT_EQ(groq->MaxTokens(), 4096);
    EXPECT_DOUBLE_EQ(groq->Temperature(), 1.0);
    EXPECT_DOUBLE_EQ(groq->TopP(), 1.0);
    EXPECT_EQ(groq->max_context_tokens(), 8192);
    EXPECT_FALSE(groq->Memory());
    EXPECT_TRUE(groq->SystemMessage().isEmpty());
    EXPECT_FALSE(groq->FollowRedirects());
    EXPECT_EQ(groq->pMessages().Count(), 0);
    EXPECT_EQ(groq->APIKey(), GroqAPI::installationAPIKey());
}

// The window's client checks certificates against the system's authorities,
// which never issued the test server's.
TEST_F(MainWindowTest, ClientRefusesACertificateTheSystemDoesNotTrust)
{
    HttpsTestServer server;
    EXPECT_TRUE(refusesTheCertificateOf(*window.Groq(), server));
}

TEST_F(MainWindowTest, WorkflowStateStartsEmpty)
{
    // Every piece of workflow state is empty or false before any request is made.
    EXPECT_TRUE(window.mActiveRequest().isEmpty());
    EXPECT_FALSE(window.mHandlersAttached());
    EXPECT_FALSE(window.mIsBusy());
    EXPECT_TRUE(window.mSystemPrompt().isEmpty());
    EXPECT_TRUE(window.mTargetSectionName().isEmpty());
    EXPECT_TRUE(window.mWordToolHeading().isEmpty());
}

TEST_F(MainWindowTest, DesignedColoursAndFocusBehaviour)
{
    EXPECT_EQ(window.lblTagline()->palette().color(QPalette::WindowText), QColor(0x55, 0x55, 0x55));
    EXPECT_EQ(window.lblStatus()->palette().color(QPalette::WindowText), QColor(Qt::black));
    for (QWidget *text : std::initializer_list<QWidget *>{window.txtIdea(), window.txtLyrics(),
                                                          window.txtKeywords(), window.txtCustomSection()}) {
        SCOPED_TRACE(text->objectName().toStdString());
        EXPECT_EQ(text->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(text->palette().color(QPalette::Text), QColor(Qt::black));
        // Reached by click, never by the Tab key.
        EXPECT_EQ(text->focusPolicy(), Qt::ClickFocus);
    }
    EXPECT_EQ(window.txtKeywords()->placeholderText(), "Keywords");
    EXPECT_EQ(window.txtKeywords()->toolTip(), "Keywords");
    EXPECT_EQ(window.txtCustomSection()->placeholderText(), "Custom Section");
    EXPECT_EQ(window.txtCustomSection()->toolTip(), "Custom Section");
    EXPECT_EQ(window.btnOutline()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.lblStatus()->focusPolicy(), Qt::NoFocus);
    // The brief and the lyrics are designed with different line spacing factors.
    EXPECT_DOUBLE_EQ(window.txtIdea()->LineSpacing(), 1.1);
    EXPECT_DOUBLE_EQ(window.txtLyrics()->LineSpacing(), 1.2);

    // Pressing Tab in the lyrics moves on rather than typing a tab.
    window.txtLyrics()->setFocus();
    QTest::keyClick(window.txtLyrics(), Qt::Key_Tab);
    EXPECT_EQ(window.txtLyrics()->Text(), "");
}

TEST_F(MainWindowTest, ListsStartAsDesigned)
{
    platform::DesktopListBox &sections = *window.lstSections();
    EXPECT_EQ(sections.ColumnCount(), 3);
    EXPECT_TRUE(sections.HasHeader());
    EXPECT_EQ(sections.HeaderAt(0), "Section");
    EXPECT_EQ(sections.HeaderAt(1), "Purpose");
    EXPECT_EQ(sections.HeaderAt(2), "Energy");
    EXPECT_EQ(sections.ColumnWidths(), "110,150,*");
    EXPECT_EQ(sections.rowCount(), 0);

    platform::DesktopListBox &suggestions = *window.lstSuggestions();
    EXPECT_EQ(suggestions.ColumnCount(), 1);
    EXPECT_FALSE(suggestions.HasHeader());
    EXPECT_EQ(suggestions.rowCount(), 0);

    for (platform::DesktopPopupMenu *popup : {window.popGenre(), window.popMood(), window.popPerspective()}) {
        EXPECT_EQ(popup->rowCount(), 0);
        EXPECT_EQ(popup->SelectedRowIndex(), -1);
    }
}

TEST_F(MainWindowTest, ScrollBarsFollowTheirDesign)
{
    // A text area always shows its vertical bar, with nothing to scroll while its text fits.
    for (platform::DesktopTextArea *area : {window.txtIdea(), window.txtLyrics()}) {
        SCOPED_TRACE(area->objectName().toStdString());
        area->SetText(QStringLiteral("A short line"));
        QApplication::processEvents();
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        // Shown from the first frame on, so drawn without Qt's thread pool.
        EXPECT_NE(dynamic_cast<const platform::BandedScrollBarStyle *>(area->verticalScrollBar()->style()), nullptr);
    }

    // A list shows its vertical bar only while its rows do not fit.
    for (platform::DesktopListBox *list : {window.lstSections(), window.lstSuggestions()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // A single row fits, so the bar stays hidden. With 41 rows it does not fit, and
        // QTRY_VERIFY waits for the bar to appear after the layout updates.
        list->AddRow({QStringLiteral("Verse")});
        QApplication::processEvents();
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());
        for (int row = 0; row < 40; ++row)
            list->AddRow({QStringLiteral("Chorus")});
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        // Emptying the list must hide the bar again.
        list->RemoveAllRows();
        QTRY_VERIFY(!list->verticalScrollBar()->isVisible());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    }
}

TEST_F(MainWindowTest, RendersTheDesignedColours)
{
    // Grabbed from the content widget, so pixel positions use the same coordinates as the
    // controls' geometries.
    const QImage image = content().grab().toImage();
    const QRect outline = window.btnOutline()->geometry();
    const QRect separator = window.SeparatorLine1()->geometry();

    EXPECT_EQ(pixelAt(image, {200, 4}), QColor(0xFF, 0xFF, 0xCA)) << "window background";
    // Four pixels inside the left edge is the button face; the edge pixel itself belongs to the
    // border checked next.
    EXPECT_EQ(pixelAt(image, {outline.left() + 4, outline.center().y()}), QColor(0xFF, 0xFF, 0xD9))
        << "button face";
    EXPECT_EQ(pixelAt(image, {outline.left(), outline.center().y()}), QColor(0xFF, 0x00, 0x00))
        << "button border";
    // One pixel into the three-pixel-wide separator, at a height that falls inside it.
    EXPECT_EQ(pixelAt(image, {separator.left() + 1, 400}), QColor(Qt::black)) << "separator";
    EXPECT_EQ(pixelAt(image, window.txtLyrics()->geometry().center()), QColor(Qt::white)) << "lyrics area";
}

TEST(MainWindowAppearance, StaysLightOnADarkDesktop)
{
    // The application palette is global, so it is saved here and restored at the end, keeping the
    // dark one from reaching later tests.
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    // Set before the window is built, so the window starts out under the dark palette.
    QApplication::setPalette(dark);

    {
        // Scoped so that the window is destroyed before the palette is restored.
        winMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.centralWidget()->grab().toImage();
        // The same background pixel that the layout tests check, now read under a dark palette.
        EXPECT_EQ(image.pixelColor(200, 4), QColor(0xFF, 0xFF, 0xCA));
        EXPECT_EQ(window.lstSections()->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(window.lstSections()->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(window.popGenre()->palette().color(QPalette::ButtonText), QColor(Qt::black));
        EXPECT_EQ(window.lblHero()->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    QApplication::setPalette(desktop);
}

TEST(MainWindowLifetime, ClosingTheMainWindowEndsTheEventLoopWithZero)
{
    winMain window;
    // A second top-level window, so the test can show that closing it alone does not end the loop.
    QWidget other;
    window.show();
    other.show();

    bool otherClosedWhileRunning = false;
    // Runs once the event loop below starts. The main window's close is chained after it, with a
    // 20 ms wait, so the application keeps running in between.
    QTimer::singleShot(0, &other, [&] {
        other.close();
        // Closing another window leaves the application running.
        QTimer::singleShot(20, &window, [&] {
            // Set just before the main window closes, so reaching it proves the loop outlived the
            // other window's close.
            otherClosedWhileRunning = true;
            window.close();
        });
    });
    // If closing the window does not end the loop within 5 seconds, exec returns 99 and the check
    // below fails instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });

    // It must return 0, which comes from the main window's close rather than from the 5-second
    // timer.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(otherClosedWhileRunning);
}

} // namespace
