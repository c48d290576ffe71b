/*
 * Tests the License Agreement window through winLicense::instance() and
 * HelpLicenseAgreement_Action. It checks the window's size, title and flags, the 22-line terms
 * naming the executable, and the vertical scroll bar that is always shown. It also checks that the
 * window is reused while open and rebuilt after OK or close, with the old one deleted later, that
 * its layout follows a resize, and that every pictograph in the terms is drawn in colour. For that
 * last check, pictographsOf finds each pictograph, shownCharacters grabs it from the viewport, and
 * the grab is then compared with what a code point no font draws gives.
 */
#include "InfoWindowsFixture.h"

#include "info_windows/HelpActions.h"
#include "info_windows/winLicense.h"
#include "platform/base/LineEnding.h"
#include "platform/ui/DesktopBevelButton.h"
#include "platform/ui/DesktopTextArea.h"
#include "shell/App.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <functional>

using LicenseWindowTest = InfoWindowsTest;

namespace {

// A pictograph of the text and the emoji-style selector after it, if any:
// a document position and its length in UTF-16 units.
struct Pictograph {
    int position;
    int length;
};

// Walks each block's UTF-16 text one code point at a time, joining a high surrogate to its
// partner, and records each Symbol_Other code point. Worked: a pictograph outside the BMP has
// length 2, a BMP symbol followed by FE0F has length 2, and one outside the BMP followed by FE0F
// has length 3.
QList<Pictograph> pictographsOf(const QTextDocument &document)
{
    QList<Pictograph> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int i = 0; i < text.size();) {
            // A high surrogate at the very end of the block has no partner and is read as a single
            // unit.
            const char32_t codePoint = text.at(i).isHighSurrogate() && i + 1 < text.size()
                ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                : text.at(i).unicode();
            int length = QChar::requiresSurrogates(codePoint) ? 2 : 1;
            if (QChar::category(codePoint) == QChar::Symbol_Other) {
                if (i + length < text.size() && text.at(i + length) == QChar(0xFE0F))
                    ++length;
                // block.position() turns the offset within the block into a document position that
                // a QTextCursor accepts.
                found.append({block.position() + i, length});
            }
            i += length;
        }
    }
    return found;
}

// What the area shows of the characters from the position on, scrolled into
// view; the caret, drawn after them, is left out.
QImage shownCharacters(platform::DesktopTextArea &area, int position, int length)
{
    QTextCursor cursor(area.document());
    // The end of the run is put on the caret and scrolled into view first, so the whole run lies
    // inside the viewport when it is grabbed.
    cursor.setPosition(position + length);
    area.setTextCursor(cursor);
    area.ensureCursorVisible();
    const QRect end = area.cursorRect(cursor);
    cursor.setPosition(position);
    const QRect start = area.cursorRect(cursor);
    // The grab runs from the start caret's top-left to one pixel left of the end caret, as tall as
    // the start caret, so the caret drawn at the end stays out.
    return area.viewport()->grab(QRect(start.topLeft(), QPoint(end.left() - 1, start.bottom()))).toImage();
}

// Returns true at the first pixel that differs from the background.
bool hasInk(const QImage &image, QColor background)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
}

// A black glyph smoothed on white has only greys; the emoji pictures have
// colour, if only a blue-grey outline.
bool hasColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts as colour when its channels spread by more than 16. Worked:
            // (128,128,128) spreads 0 and is grey, while (90,110,140) spreads 50 and is colour.
            const auto [least, most] = std::minmax({pixel.red(), pixel.green(), pixel.blue()});
            if (most - least > 16)
                return true;
        }
    }
    return false;
}

} // namespace

TEST_F(LicenseWindowTest, OpensVisibleWithTheTermsNamingTheProgram)
{
    EXPECT_TRUE(HelpLicenseAgreement_Action());
    winLicense *license = winLicense::instance();
    EXPECT_TRUE(license->isVisible());
    EXPECT_FALSE(license->isModal());
    EXPECT_EQ(license->windowTitle(), "License Agreement");
    EXPECT_EQ(license->size(), QSize(600, 576));
    EXPECT_FALSE(license->windowFlags()
                 & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    const QString text = license->txtLicense()->Text();
    EXPECT_FALSE(text.endsWith(platform::kLineEnding));
    const QStringList lines = text.split(platform::kLineEnding);
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], QString::fromUcs4(U"\U0001F4C4 Donationware License Agreement"));
    EXPECT_EQ(lines[2], "Software Title: " + App::instance().ExecutableFile().fileName());
    EXPECT_TRUE(lines[21].startsWith(QString::fromUcs4(U"\u2709\uFE0F ")));

    EXPECT_EQ(license->btnOK()->Caption(), "OK");
    // The OK button must be the light green bevel with a bold caption.
    EXPECT_EQ(license->btnOK()->BackgroundColor(), QColor(0x80, 0xFF, 0x80));
    EXPECT_TRUE(license->btnOK()->font().bold());
}

TEST_F(LicenseWindowTest, TheTermsAlwaysShowTheVerticalScrollBar)
{
    platform::DesktopTextArea &terms = *winLicense::instance()->txtLicense();
    // Even a one-word text must show the vertical bar. Processing events first lets the scroll
    // bars update.
    terms.SetText("short");
    QApplication::processEvents();
    EXPECT_TRUE(terms.verticalScrollBar()->isVisible());
    EXPECT_FALSE(terms.horizontalScrollBar()->isVisible());
}

TEST_F(LicenseWindowTest, StaysTheSameWindowWhileOpen)
{
    winLicense *license = winLicense::instance();
    license->txtLicense()->SetText("edited by the writer");

    // Asking again while the window is open must return the same window and keep the edited text,
    // so nothing is rebuilt or refilled.
    EXPECT_TRUE(HelpLicenseAgreement_Action());
    EXPECT_EQ(winLicense::instance(), license);
    EXPECT_EQ(license->txtLicense()->Text(), "edited by the writer");
}

TEST_F(LicenseWindowTest, OkOrTheWindowManagerClosesItAndTheNextRequestBuildsItAfresh)
{
    const struct {
        const char *how;
        std::function<void(winLicense &)> close;
    } ways[] = {
        {"OK", [](winLicense &window) { QTest::mouseClick(window.btnOK(), Qt::LeftButton); }},
        {"window manager", [](winLicense &window) { window.close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        // A QPointer tells when the first window is finally destroyed.
        QPointer<winLicense> first = winLicense::instance();
        const QString terms = first->txtLicense()->Text();
        first->txtLicense()->SetText("edited by the writer");

        way.close(*first);
        // Right after closing, the first window still exists but is hidden, while instance()
        // already builds a new visible window that holds the original terms.
        ASSERT_FALSE(first.isNull()) << "deleted later, not at once";
        EXPECT_FALSE(first->isVisible());

        winLicense *second = winLicense::instance();
        EXPECT_NE(second, first.data());
        EXPECT_TRUE(second->isVisible());
        EXPECT_EQ(second->txtLicense()->Text(), terms);

        // Flushing deferred deletes destroys the first window. instance() must still return the
        // second, so the old window's end does not clear the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(winLicense::instance(), second);
        // The second window is deleted so that the next way of closing starts with no window.
        delete second;
    }
}

TEST_F(LicenseWindowTest, TextFollowsTheWindowAndOkItsBottomRightCorner)
{
    winLicense *license = winLicense::instance();
    license->resize(800, 700);
    // QTRY_COMPARE waits for the layout after the resize. Worked: at 800 by 700 the text fills the
    // width and is 661 high. OK is 84 by 24 at (705,667), which leaves 11 pixels to the right and
    // 9 below.
    QTRY_COMPARE(license->txtLicense()->geometry(), QRect(0, 0, 800, 661));
    EXPECT_EQ(license->btnOK()->geometry(), QRect(705, 667, 84, 24));
}

TEST_F(LicenseWindowTest, DrawsEachEmojiOfTheTermsAsAColourPicture)
{
    platform::DesktopTextArea &area = *winLicense::instance()->txtLicense();
    const QList<Pictograph> pictographs = pictographsOf(*area.document());
    ASSERT_FALSE(pictographs.isEmpty());
    QList<QImage> shown;
    for (const Pictograph &pictograph : pictographs) {
        const QString emoji = area.document()->toPlainText().mid(pictograph.position, pictograph.length);
        SCOPED_TRACE(emoji.toStdString());
        // Each grab is kept so that it can be compared with the missing-glyph box later.
        shown.append(shownCharacters(area, pictograph.position, pictograph.length));
        EXPECT_TRUE(hasInk(shown.last(), Qt::white)) << "nothing drawn";
        EXPECT_TRUE(hasColour(shown.last())) << "drawn as a black glyph";
    }

    // A code point that no font draws shows the same box as a missing emoji.
    // Replaced from the last, each leaves the positions before it as they were.
    const QString missing = QString::fromUcs4(U"\U0010FFFD");
    // Each replacement uses an empty QTextCharFormat, so it does not take the pictograph's
    // character format.
    for (qsizetype i = pictographs.size() - 1; i >= 0; --i) {
        const Pictograph &pictograph = pictographs[i];
        SCOPED_TRACE(pictograph.position);
        QTextCursor cursor(area.document());
        cursor.setPosition(pictograph.position);
        cursor.setPosition(pictograph.position + pictograph.length, QTextCursor::KeepAnchor);
        cursor.insertText(missing, QTextCharFormat());
        // The earlier grab must differ from the box drawn for the undrawable code point, which
        // shows that the pictograph was really drawn. missing.size() is 2 UTF-16 units.
        EXPECT_FALSE(shown[i] == shownCharacters(area, pictograph.position, missing.size()))
            << "drawn as the missing-glyph box";
    }
}
