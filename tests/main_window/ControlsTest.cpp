/*
 * Tests the desktop control wrappers. For DesktopPopupMenu and DesktopListBox it checks the
 * selection rules, cell access, column width specs and paint handlers. For DesktopCustomButton it
 * checks presses and painting. For DesktopTextArea it checks selection signals, plain-text
 * handling, line spacing, hit-testing and partial repaints. DesktopTextField, DesktopLabel and
 * designerFont get one check each. Widgets that are clicked or painted are shown and waited on
 * first, and most checks read pixels from grabbed images.
 */
#include "FontWidths.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LineEnding.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopPopupMenu.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/DesktopTextField.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

using platform::DesktopCustomButton;
using platform::DesktopListBox;
using platform::DesktopPopupMenu;
using platform::DesktopTextArea;

TEST(PopupMenu, ShowsNoSelectionUntilARowIsChosen)
{
    DesktopPopupMenu popup;
    EXPECT_EQ(popup.SelectedRowIndex(), -1);
    EXPECT_EQ(popup.SelectedRowValue(), std::nullopt);

    for (const char *row : {"Pop", "R&B", "Drum & Bass"})
        popup.AddRow(QString::fromUtf8(row));
    EXPECT_EQ(popup.rowCount(), 3);
    EXPECT_EQ(popup.SelectedRowIndex(), -1);
    EXPECT_EQ(popup.SelectedRowValue(), std::nullopt);

    popup.SetSelectedRowIndex(1);
    popup.AddRow(QStringLiteral("Soul"));
    // After rows are added, the chosen value is still "R&B" with its ampersand kept as text.
    EXPECT_EQ(popup.SelectedRowValue(), QStringLiteral("R&B")) << "adding a row keeps the choice";

    popup.RemoveAllRows();
    EXPECT_EQ(popup.SelectedRowIndex(), -1);
    EXPECT_EQ(popup.rowCount(), 0);
}

TEST(PopupMenu, AnIndexWithoutARowMeansNoSelection)
{
    struct Case {
        int requested;
        int selected;
        std::optional<QString> value;
    };
    // A request outside the rows, above or below, clears the selection. Worked: requesting 3 in a
    // three-row menu gives -1 and no value.
    const Case cases[] = {
        {0, 0, QStringLiteral("first")},
        {2, 2, QStringLiteral("last")},
        {3, -1, std::nullopt},
        {59, -1, std::nullopt},
        {-1, -1, std::nullopt},
        {-7, -1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        DesktopPopupMenu popup;
        for (const char *row : {"first", "middle", "last"})
            popup.AddRow(QString::fromUtf8(row));
        // Row 1 is chosen first, so a failed request is seen to clear the choice rather than leave
        // it.
        popup.SetSelectedRowIndex(1);
        popup.SetSelectedRowIndex(c.requested);
        EXPECT_EQ(popup.SelectedRowIndex(), c.selected);
        EXPECT_EQ(popup.SelectedRowValue(), c.value);
    }
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.resize(360, 230);
        list.SetColumnCount(3);
        list.SetHasHeader(true);
        // "110,150,*" gives two fixed pixel widths and a star column that takes whatever is left.
        list.SetColumnWidths(QStringLiteral("110,150,*"));
        for (const char *name : {"Verse", "Chorus", "Bridge"})
            list.AddRow({QString::fromUtf8(name), QStringLiteral("purpose"), QStringLiteral("energy")});
        list.show();
        // The list is shown and exposed so that visual rects, clicks and grabs work.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // The centre of the row's first cell, in viewport coordinates, where clicks are sent.
    QPoint rowCentre(int row) const { return list.visualRect(list.model()->index(row, 0)).center(); }

    DesktopListBox list;
};

TEST_F(ListBoxTest, SelectedRowIndexIsMinusOneWithoutASelection)
{
    QSignalSpy changes(&list, &DesktopListBox::SelectionChanged);
    EXPECT_EQ(list.SelectedRowIndex(), -1);

    list.SetSelectedRowIndex(1);
    EXPECT_EQ(list.SelectedRowIndex(), 1);
    list.SetSelectedRowIndex(3);
    // An index past the last row clears the selection instead of leaving row 1 selected.
    EXPECT_EQ(list.SelectedRowIndex(), -1) << "a row that does not exist selects nothing";

    list.SetSelectedRowIndex(2);
    list.RemoveRowAt(2);
    EXPECT_EQ(list.SelectedRowIndex(), -1) << "removing the selected row leaves no selection";

    list.SetSelectedRowIndex(0);
    list.RemoveAllRows();
    EXPECT_EQ(list.SelectedRowIndex(), -1);
    EXPECT_EQ(list.LastRowIndex(), -1);

    // Every change was reported, each once: 1, none, 2, none, 0, none.
    EXPECT_EQ(changes.count(), 6);
    // The signal passes the list itself as its argument.
    EXPECT_EQ(changes.first().first().value<DesktopListBox *>(), &list);
}

TEST_F(ListBoxTest, ClickSelectsADoubleClickReportsAndNothingIsEdited)
{
    QSignalSpy changes(&list, &DesktopListBox::SelectionChanged);
    QSignalSpy doubles(&list, &DesktopListBox::DoublePressed);

    // Clicks go to the viewport, which holds the rows.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(list.SelectedRowIndex(), 1);
    EXPECT_EQ(changes.count(), 1);

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(doubles.count(), 1);
    // F2 is the usual edit key. No QLineEdit child appears, so cells cannot be edited in place.
    QTest::keyClick(list.viewport(), Qt::Key_F2);
    EXPECT_EQ(list.viewport()->findChild<QLineEdit *>(), nullptr) << "no in-place editor opened";
    EXPECT_EQ(list.CellTextAt(1, 0), "Chorus");
}

TEST_F(ListBoxTest, CellsAreReadAndWrittenByRowAndColumn)
{
    list.SetCellTextAt(2, 1, QStringLiteral("lift"));
    EXPECT_EQ(list.CellTextAt(2, 1), "lift");
    // A row given fewer cells than there are columns fills the rest with empty text.
    list.AddRow({QStringLiteral("Outro")});
    EXPECT_EQ(list.CellTextAt(3, 0), "Outro");
    EXPECT_EQ(list.CellTextAt(3, 2), "") << "cells not given are empty";

    // Reads and removals out of range throw platform::RuntimeException and leave all four rows in
    // place.
    EXPECT_THROW(list.CellTextAt(4, 0), platform::RuntimeException);
    EXPECT_THROW(list.CellTextAt(-1, 0), platform::RuntimeException);
    EXPECT_THROW(list.RemoveRowAt(4), platform::RuntimeException);
    EXPECT_EQ(list.rowCount(), 4);
}

TEST_F(ListBoxTest, ColumnWidthsGiveTheRestToTheStarColumn)
{
    const QHeaderView *header = list.header();
    EXPECT_EQ(header->sectionSize(0), 110);
    EXPECT_EQ(header->sectionSize(1), 150);
    // Worked: the star column gets the viewport width minus 110 and 150.
    EXPECT_EQ(header->sectionSize(2), list.viewport()->width() - 260);

    list.SetColumnWidths(QStringLiteral("25%,*,2*"));
    const int width = list.viewport()->width();
    // In "25%,*,2*" the first column is a quarter of the viewport (integer division). The rest is
    // shared by the star weights 1 and 2, so column 2 is about twice column 1, within a pixel.
    EXPECT_EQ(header->sectionSize(0), width / 4);
    EXPECT_NEAR(header->sectionSize(2), 2 * header->sectionSize(1), 1);
}

TEST_F(ListBoxTest, HandlersPaintEachHeaderAndCellBeforeItsText)
{
    int headerCalls = 0;
    QSet<int> paintedRows;
    bool everyCellSized = true;
    // Both handlers return false, and the checks below show that the cell text is still drawn over
    // what they paint.
    QObject::connect(&list, &DesktopListBox::PaintHeaderContent, [&](DesktopListBox *, platform::Graphics &g, int) {
        ++headerCalls;
        g.SetBold(true);
        g.SetDrawingColor(QColor(0xD2, 0xD2, 0xD2));
        g.FillRectangle(0, 0, g.Width(), g.Height());
        return false;
    });
    QObject::connect(&list, &DesktopListBox::PaintCellBackground,
            [&](DesktopListBox *, platform::Graphics &g, int row, int column) {
                paintedRows.insert(row);
                const QRect cell = list.visualRect(list.model()->index(row, column));
                // The Graphics each handler receives must match its cell's visual rect exactly.
                everyCellSized = everyCellSized && g.Width() == cell.width() && g.Height() == cell.height();
                if (row % 2 == 0) {
                    g.SetDrawingColor(QColor(0xC1, 0xFF, 0xC1));
                    g.FillRectangle(0, 0, g.Width(), g.Height());
                }
                return false;
            });

    // A single grab paints the list once, so three header calls mean one for each column.
    const QImage image = list.grab().toImage();
    EXPECT_EQ(headerCalls, 3);
    EXPECT_EQ(paintedRows, QSet<int>({0, 1, 2}));
    EXPECT_TRUE(everyCellSized);

    const QPoint origin = list.viewport()->pos();
    // The probe is 10 pixels into the last header section and 3 below the header's top.
    const int lastColumnX = list.header()->sectionViewportPosition(2) + 10;
    EXPECT_EQ(image.pixelColor(list.header()->pos() + QPoint(lastColumnX, 3)), QColor(0xD2, 0xD2, 0xD2));

    // Cell texts are left-aligned, so the right end of a cell shows its
    // background whatever the glyphs of the font look like.
    const QColor green(0xC1, 0xFF, 0xC1);
    const QRect row1 = list.visualRect(list.model()->index(1, 2));
    const QRect row2 = list.visualRect(list.model()->index(2, 2));
    // "energy" must fit in half the cell, so that the cell's right end shows only background.
    ASSERT_LT(list.fontMetrics().horizontalAdvance(QStringLiteral("energy")), row2.width() / 2);
    const int cellEndX = row2.right() - 2;
    EXPECT_EQ(image.pixelColor(origin + QPoint(cellEndX, row2.center().y())), green);
    // Row 1 is odd and was not painted green.
    EXPECT_NE(image.pixelColor(origin + QPoint(cellEndX, row1.center().y())), green);

    // The text comes after the background: the green cell shows dark glyphs.
    const QRect cell = row2.translated(origin);
    bool textShown = false;
    for (int y = cell.top(); y <= cell.bottom() && !textShown; ++y) {
        for (int x = cell.left(); x <= cell.right() && !textShown; ++x)
            textShown = qGray(image.pixel(x, y)) < 96;
    }
    EXPECT_TRUE(textShown);
}

TEST(CustomButton, PressedOnlyWhileEnabledAndNeverTakesFocus)
{
    DesktopCustomButton button;
    button.SetCaption(QStringLiteral("Build Song Plan"));
    button.resize(160, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy pressed(&button, &DesktopCustomButton::Pressed);

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.first().first().value<DesktopCustomButton *>(), &button);
    // A mouse click must leave the button without focus.
    EXPECT_FALSE(button.hasFocus());

    button.SetEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    // While disabled, neither a mouse click nor click() may emit Pressed.
    button.click();
    EXPECT_EQ(pressed.count(), 1);
}

TEST(CustomButton, PaintsTheStyleColoursEnabledAndDisabled)
{
    struct Case {
        bool enabled;
        QColor face;
        QColor border;
    };
    const Case cases[] = {
        {true, QColor(0xFF, 0xFF, 0xD9), QColor(0xFF, 0x00, 0x00)},
        {false, QColor(0xB0, 0xB0, 0xB0), QColor(0x00, 0x00, 0x00)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.enabled);
        DesktopCustomButton button;
        button.resize(120, 28);
        button.SetEnabled(c.enabled);
        const QImage image = button.grab().toImage();
        // On a 120 by 28 button, (5,14) is on the face, (0,14) on the left border and (60,0) on
        // the top border. Disabled, the button shows grey and black.
        EXPECT_EQ(image.pixelColor(5, 14), c.face);
        EXPECT_EQ(image.pixelColor(0, 14), c.border);
        EXPECT_EQ(image.pixelColor(60, 0), c.border);
    }
}

class TextAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // The area takes focus so that key clicks reach it.
        area.setFocus();
    }

    DesktopTextArea area;
};

TEST_F(TextAreaTest, SelectionChangedFiresOnCaretMovesAndSelections)
{
    area.SetText(QStringLiteral("one two"));
    QSignalSpy changes(&area, &DesktopTextArea::SelectionChanged);

    QTest::keyClick(&area, Qt::Key_Home);
    EXPECT_EQ(changes.count(), 1) << "a caret move";
    QTest::keyClick(&area, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(changes.count(), 2) << "a selection";
    EXPECT_EQ(area.SelectedText(), "o");

    // Setting the start and then the length are two changes, so the count goes from 2 to 4.
    area.SetSelectionStart(4);
    area.SetSelectionLength(3);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(area.SelectedText(), "two");
    EXPECT_EQ(changes.last().first().value<DesktopTextArea *>(), &area);

    area.SetSelectionLength(3);
    EXPECT_EQ(changes.count(), 4) << "nothing changed, nothing reported";
}

TEST_F(TextAreaTest, ReplacingTheTextLeavesTheCaretAtTheEnd)
{
    QTest::keyClicks(&area, QStringLiteral("typed"));
    area.SetSelectionStart(1);
    area.SetSelectionLength(2);
    QSignalSpy changes(&area, &DesktopTextArea::SelectionChanged);

    area.SetText(QStringLiteral("Verse one"));
    // "Verse one" has 9 characters, so the caret sits at 9 with nothing selected. One signal fires
    // because the old selection from 1 to 3 is gone.
    EXPECT_EQ(area.SelectionStart(), 9);
    EXPECT_EQ(area.SelectionLength(), 0);
    EXPECT_EQ(changes.count(), 1);

    area.SetText(QStringLiteral("Verse two"));
    // The new text also has 9 characters, so the caret stays at 9 and nothing is reported.
    EXPECT_EQ(changes.count(), 1) << "the caret did not move";
    EXPECT_EQ(area.Text(), "Verse two");
}

TEST_F(TextAreaTest, ReplacingLongTextScrollsToItsEnd)
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QString text = lines.join(platform::kLineEnding);

    // Where the view stops depends on how the line height divides the
    // viewport, so every height over more than two lines' worth is tried,
    // with single and wider line spacing.
    const int lineHeight = area.fontMetrics().lineSpacing();
    for (const double spacing : {1.0, 1.2}) {
        area.SetLineSpacing(spacing);
        // The heights run from 200 up to three line heights more.
        for (int height = 200; height < 200 + 3 * lineHeight; ++height) {
            SCOPED_TRACE(testing::Message() << "spacing " << spacing << ", height " << height);
            area.resize(300, height);
            // Clearing first makes each SetText replace the text starting from an empty area.
            area.SetText(QString());
            area.SetText(text);
            const QScrollBar *scroll = area.verticalScrollBar();
            // The text must be long enough to scroll at all, or the next check would prove
            // nothing.
            ASSERT_GT(scroll->maximum(), 0);
            EXPECT_EQ(scroll->value(), scroll->maximum());
            EXPECT_TRUE(area.viewport()->rect().contains(area.cursorRect())) << "the caret is shown";
        }
    }
}

TEST_F(TextAreaTest, PositionsCountCharactersOfTheSameText)
{
    // Paragraphs, a non-breaking space and a character outside the BMP.
    const QString text = QStringLiteral("Line one") + platform::kLineEnding + QString::fromUtf8("be\u00a0free \U0001F3B5 now");
    area.SetText(text);
    EXPECT_EQ(area.Text(), text);

    const QString word = QStringLiteral("now");
    // The index comes from the QString, where the pictograph before "now" takes two UTF-16 units.
    // The selection must land on "now", so area positions count the same units as Text().
    area.SetSelectionStart(int(text.indexOf(word)));
    area.SetSelectionLength(int(word.size()));
    EXPECT_EQ(area.SelectedText(), word);
    EXPECT_EQ(area.Text().mid(area.SelectionStart(), area.SelectionLength()), word);

    area.SetSelectionStart(4);
    area.SetSelectionLength(int(text.size()));
    // A length that runs past the end selects up to the end.
    EXPECT_EQ(area.SelectedText(), text.mid(4)) << "line breaks come out as the platform line ending";
}

TEST_F(TextAreaTest, TakesTextAsPlainText)
{
    area.SetText(QStringLiteral("<b>Chorus</b> &amp;"));
    EXPECT_EQ(area.Text(), "<b>Chorus</b> &amp;");
    // The raw document keeps the tags and the entity as typed, so nothing was parsed as HTML.
    EXPECT_EQ(area.document()->toRawText(), "<b>Chorus</b> &amp;");
}

TEST_F(TextAreaTest, LineSpacingSetsLinesApart)
{
    area.SetText(QStringLiteral("one\ntwo"));
    // The gap is measured between the caret tops in the first and the last block.
    const auto lineGap = [this] {
        QTextCursor second(area.document()->lastBlock());
        QTextCursor first(area.document()->firstBlock());
        return area.cursorRect(second).top() - area.cursorRect(first).top();
    };
    area.SetLineSpacing(1.0);
    const int single = lineGap();
    area.SetLineSpacing(1.2);
    // The gap must scale with the spacing, within a pixel.
    EXPECT_NEAR(lineGap(), single * 1.2, 1.0);
}

// Top of each laid-out line of the area, in the area's coordinates.
std::vector<int> lineTops(const DesktopTextArea &area)
{
    // Gives one top for each laid-out line, taken from the caret rect at the line's first
    // character.
    std::vector<int> tops;
    for (QTextBlock block = area.document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout &layout = *block.layout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + layout.lineAt(i).textStart());
            tops.push_back(area.cursorRect(cursor).top());
        }
    }
    return tops;
}

qreal documentHeight(const DesktopTextArea &area)
{
    qreal height = 0;
    for (QTextBlock block = area.document()->firstBlock(); block.isValid(); block = block.next())
        height += area.document()->documentLayout()->blockBoundingRect(block).height();
    return height;
}

TEST_F(TextAreaTest, EveryLineWrappedOrNotTakesTheLineSpacing)
{
    area.resize(300, 400);
    const QFontMetricsF metrics(area.font());
    // Words too wide for two of them to share a line.
    QString word(QLatin1Char('m'));
    // Each word must be at least 60% of the viewport wide, so no two fit on a line and the
    // space-joined text wraps into exactly three lines.
    while (metrics.horizontalAdvance(word) < area.viewport()->width() * 0.6)
        word += QLatin1Char('m');
    const QStringList words(3, word);

    for (const double spacing : {1.0, 1.2, 1.5}) {
        SCOPED_TRACE(spacing);
        area.SetLineSpacing(spacing);
        area.SetText(words.join(QLatin1Char('\n')));
        const std::vector<int> paragraphTops = lineTops(area);
        const qreal paragraphsHeight = documentHeight(area);

        // The same words as one wrapped paragraph must give the same line tops and height as three
        // paragraphs do, so wrapped lines get the spacing too.
        area.SetText(words.join(QLatin1Char(' ')));
        ASSERT_EQ(area.document()->blockCount(), 1);
        ASSERT_EQ(area.document()->firstBlock().layout()->lineCount(), 3) << "one paragraph, wrapped";
        EXPECT_EQ(lineTops(area), paragraphTops);
        EXPECT_NEAR(documentHeight(area), paragraphsHeight, 0.01);

        ASSERT_EQ(paragraphTops.size(), 3u);
        EXPECT_NEAR(paragraphTops[1] - paragraphTops[0], spacing * metrics.lineSpacing(), 1.0);
        EXPECT_NEAR(paragraphTops[2] - paragraphTops[1], spacing * metrics.lineSpacing(), 1.0);
    }
}

// The editor lays a paragraph out again in several ways; each time its lines
// must come back spaced, as measured and as painted.
TEST_F(TextAreaTest, LinesKeepTheirSpacingWhenLaidOutAgain)
{
    const QColor background = area.palette().color(QPalette::Base);
    // Three rounds of event processing let deferred layout and painting finish.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const struct {
        const char *relayout;
        std::function<void()> act;
    } cases[] = {
        {"typing into the paragraph", [&] { QTest::keyClicks(&area, QStringLiteral("and so ")); }},
        {"narrowing the area", [&] { area.resize(200, 400); }},
        {"changing the spacing", [&] { area.SetLineSpacing(2.0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relayout);
        area.resize(300, 400);
        settle();
        // The spacing and text are reset in each case, since the spacing case leaves 2.0 behind.
        area.SetLineSpacing(1.5);
        area.SetText(QStringLiteral("we walked along the river in the rain and talked about the songs we "
                                    "never wrote and the towns we never saw\nshort"));
        area.SetSelectionStart(0);
        c.act();
        settle();

        const int lineHeight = area.fontMetrics().lineSpacing();
        // Worked: with a 16-pixel line and spacing 1.5, each step is 24 pixels and the room is 8.
        // The spacing is read back, so the spacing case gives 32.
        const int spacedHeight = int(std::round(lineHeight * area.LineSpacing()));
        const std::vector<int> tops = lineTops(area);
        ASSERT_GE(tops.size(), 4u) << "the first paragraph wraps";
        const QImage shown = area.viewport()->grab().toImage();
        for (size_t i = 0; i < tops.size(); ++i) {
            SCOPED_TRACE(i);
            if (i > 0) {
                EXPECT_EQ(tops[i] - tops[i - 1], spacedHeight);
            }
            // Text drawn where the lines were before spacing would reach into the room.
            int inkInRoom = 0;
            // The room is the spacedHeight minus lineHeight rows above each top; any pixel there
            // that is not the Base colour counts as ink.
            for (int y = tops[i] - (spacedHeight - lineHeight); y < tops[i]; ++y) {
                for (int x = 0; x < shown.width(); ++x)
                    inkInRoom += shown.pixelColor(x, y) != background;
            }
            EXPECT_EQ(inkInRoom, 0);
        }
    }
}

// The room that the line spacing adds above a line belongs to that line.
class SpacedTextAreaTest : public TextAreaTest {
protected:
    void SetUp() override
    {
        TextAreaTest::SetUp();
        area.resize(300, 200);
        area.SetLineSpacing(1.5);
        // The second line starts at position 11: the ten characters of "first line" plus the
        // newline.
        area.SetText(QStringLiteral("first line\nsecond line"));
    }

    // The caret's place before that character, and a point in the room above it.
    QRect caretAt(int position) const
    {
        QTextCursor cursor(area.document());
        cursor.setPosition(position);
        return area.cursorRect(cursor);
    }
    // Two pixels right of and above the caret's top, a point inside the room the spacing adds
    // above the line.
    QPoint roomAbove(int position) const { return caretAt(position).topLeft() + QPoint(2, -2); }

    static constexpr int kSecondLine = 11;
};

TEST_F(SpacedTextAreaTest, APressInTheRoomAboveALinePlacesTheCaretInThatLine)
{
    const int target = kSecondLine + 3;
    QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, roomAbove(target));
    EXPECT_EQ(area.SelectionStart(), target);

    QTest::mousePress(area.viewport(), Qt::LeftButton, {}, roomAbove(kSecondLine));
    QTest::mouseMove(area.viewport(), roomAbove(target));
    QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, roomAbove(target));
    // A press in the room above the second line's start, dragged to the room above its fourth
    // character, selects "sec".
    EXPECT_EQ(area.SelectedText(), "sec") << "a drag through the room";
}

TEST_F(SpacedTextAreaTest, TheRoomAboveASelectedLineIsHighlighted)
{
    const QColor highlight = area.palette().color(QPalette::Active, QPalette::Highlight);
    const struct {
        int selectionLength;
        bool roomHighlighted;
    } cases[] = {{int(area.Text().size()), true}, {5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selectionLength);
        area.SetSelectionStart(0);
        area.SetSelectionLength(c.selectionLength);
        const QImage image = area.viewport()->grab().toImage();
        EXPECT_EQ(image.pixelColor(roomAbove(kSecondLine + 3)) == highlight, c.roomHighlighted);
    }
}

// After a selection change the screen is only partly redrawn: what the area
// shows must still be what a whole redraw gives, the room above each line
// included.
class SpacedSelectionRepaintTest : public TextAreaTest {
protected:
    void SetUp() override
    {
        TextAreaTest::SetUp();
        area.resize(220, 400);
        settle();
    }

    // Two paragraphs; the first wraps into five lines or more.
    void showSpacedText(double spacing)
    {
        area.SetLineSpacing(spacing);
        area.SetText(QStringLiteral("the river runs under the bridge where we met on a summer night and the "
                                    "lights of the town were low and the songs were slow and the night was long and "
                                    "the stars were out over the water\n"
                                    "we sang along until the morning light came through the open door"));
        // Ctrl+Home moves the caret to the start and scrolls to the top. The repaint then draws
        // the whole view as the baseline.
        QTest::keyClick(&area, Qt::Key_Home, Qt::ControlModifier);
        area.viewport()->repaint();
    }

    void settle() const
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Where the given laid-out line of the first paragraph shows its middle.
    QPoint insideLine(int line) const
    {
        // Puts the caret in the middle of the line's text and takes the centre of its rect.
        const QTextLine textLine = area.document()->firstBlock().layout()->lineAt(line);
        QTextCursor cursor(area.document());
        cursor.setPosition(textLine.textStart() + textLine.textLength() / 2);
        return area.cursorRect(cursor).center();
    }

    // The pixels that differ between the screen and a whole redraw of the
    // view, leaving out the caret, which blinks. The offscreen screen reads
    // the window's backing store: what the partial redraws left there.
    QRegion staleArea() const
    {
        settle();
        const QWidget &window = *area.window();
        // The viewport's rectangle in window coordinates, used to grab the same pixels from the
        // screen.
        const QRect viewport(area.viewport()->mapTo(&window, QPoint()), area.viewport()->size());
        const QImage shown = window.windowHandle()
                                 ->screen()
                                 ->grabWindow(window.winId(), viewport.x(), viewport.y(), viewport.width(),
                                              viewport.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage whole = area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), whole.size());
        // The caret, with two pixels of margin, is left out because it blinks.
        const QRect caret = area.cursorRect().adjusted(-2, -2, 2, 2);
        QRegion stale;
        for (int y = 0; y < std::min(shown.height(), whole.height()); ++y) {
            for (int x = 0; x < std::min(shown.width(), whole.width()); ++x) {
                if (!caret.contains(x, y) && shown.pixel(x, y) != whole.pixel(x, y))
                    stale += QRect(x, y, 1, 1);
            }
        }
        return stale;
    }
};

TEST_F(SpacedSelectionRepaintTest, TheScreenMatchesAWholeRedrawAfterEachSelectionStep)
{
    using Step = std::pair<const char *, std::function<void()>>;
    // key makes a step that sends one key click with the given modifiers.
    const auto key = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        return [this, key, modifiers] { QTest::keyClick(&area, key, modifiers); };
    };
    const std::vector<Step> steps = {
        {"select all", key(Qt::Key_A, Qt::ControlModifier)},
        {"collapse to the end", key(Qt::Key_Right)},
        {"click in line 2", [this] { QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, insideLine(1)); }},
        {"extend to line 3", key(Qt::Key_Down, Qt::ShiftModifier)},
        {"extend to line 4", key(Qt::Key_Down, Qt::ShiftModifier)},
        {"extend to line 5", key(Qt::Key_Down, Qt::ShiftModifier)},
        {"extend into the next paragraph", key(Qt::Key_Down, Qt::ShiftModifier)},
        {"extend further", key(Qt::Key_Down, Qt::ShiftModifier)},
        {"shrink back", key(Qt::Key_Up, Qt::ShiftModifier)},
        {"shrink back over the paragraph end", key(Qt::Key_Up, Qt::ShiftModifier)},
        {"reverse above the anchor", key(Qt::Key_Up, Qt::ShiftModifier)},
        {"collapse", key(Qt::Key_Left)},
        {"caret to the end", key(Qt::Key_End, Qt::ControlModifier)},
        {"select up to the start", key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier)},
    };
    // The lyrics' spacing, and one whose room is a whole line tall.
    for (const double spacing : {1.2, 2.0}) {
        showSpacedText(spacing);
        // The line-down steps need five lines in the first paragraph and two in the second to
        // cross from one paragraph into the next.
        ASSERT_GE(area.document()->firstBlock().layout()->lineCount(), 5);
        ASSERT_GE(area.document()->lastBlock().layout()->lineCount(), 2);
        // Each spacing must start with no stale pixels, or a later step would be blamed for them.
        ASSERT_TRUE(staleArea().isEmpty());
        for (const auto &[name, step] : steps) {
            SCOPED_TRACE(testing::Message() << "spacing " << spacing << ", " << name);
            step();
            const QRect stale = staleArea().boundingRect();
            EXPECT_TRUE(stale.isEmpty()) << "stale pixels in " << stale.width() << "x" << stale.height() << " at "
                                         << stale.x() << "," << stale.y();
            // Each step is judged on its own.
            area.viewport()->repaint();
        }
    }
}

TEST_F(TextAreaTest, HidesTheSelectionWithoutTheFocus)
{
    area.SetText(QStringLiteral("highlighted words"));
    area.SetSelectionStart(0);
    area.SetSelectionLength(11);
    const QColor highlight = area.palette().color(QPalette::Active, QPalette::Highlight);
    const auto showsHighlight = [&] {
        const QImage image = area.viewport()->grab().toImage();
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y) == highlight)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(showsHighlight());

    // Another window takes activation, and QTRY_VERIFY waits until the area has lost focus.
    QWidget elsewhere;
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_VERIFY(!area.hasFocus());
    EXPECT_FALSE(showsHighlight());
    EXPECT_EQ(area.SelectionLength(), 11) << "the selection itself stays";
}

TEST(TextField, KeepsALongPasteWhole)
{
    platform::DesktopTextField field;
    // 6 characters repeated 8000 times give 48000, more than QLineEdit's default maximum length of
    // 32767, so a cut-off paste would fail. The expected size is 48001.
    const QString keywords = QStringLiteral("rain, ").repeated(8000);
    field.SetText(QStringLiteral("x"));
    field.insert(keywords); // what a paste does
    EXPECT_EQ(field.Text().size(), keywords.size() + 1);
}

TEST(Label, ShowsMarkupAsPlainText)
{
    platform::DesktopLabel label;
    label.SetText(QStringLiteral("<b>Verse</b>"));
    const QFontMetrics metrics(label.font());
    // The size hint must be at least as wide as the tags drawn as text.
    EXPECT_GE(label.sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("<b>Verse</b>")));
}

TEST(DesignerFont, SystemIsTheApplicationFontAndConsolasFallsBackToMonospace)
{
    // "System" at size 0 gives the application font's family and size.
    const QFont system = platform::designerFont(QStringLiteral("System"), 0);
    EXPECT_EQ(system.family(), QApplication::font().family());
    EXPECT_DOUBLE_EQ(system.pointSizeF(), QApplication::font().pointSizeF());

    const QFont heading = platform::designerFont(QStringLiteral("System"), 16, true);
    EXPECT_DOUBLE_EQ(heading.pointSizeF(), 16);
    EXPECT_TRUE(heading.bold());

    EXPECT_TRUE(lettersShareOneWidth(platform::designerFont(QStringLiteral("Consolas"), 10)));
}

} // namespace
