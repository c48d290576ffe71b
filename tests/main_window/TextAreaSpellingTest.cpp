/*
 * Drives the main window's text areas as a writer would, by typing, right-clicking and pasting,
 * and checks which words the spell checker flags and underlines. Each test starts from a shown,
 * exposed window whose shared dictionary has been waited for. The add-to-dictionary test also
 * opens the licence window, to show that one added word clears its flag in every area at once.
 */
#include "info_windows/winLicense.h"
#include "main_window/winMain.h"
#include "platform/ui/DesktopTextArea.h"

#include "QtPrinters.h"
#include "SpellingProbe.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::DesktopTextArea;

class TextAreaSpellingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Fails the set-up rather than letting a test read flags before the shared dictionary is
        // ready.
        ASSERT_TRUE(waitForSharedDictionary());
    }

    winMain window;
};

TEST_F(TextAreaSpellingTest, AWriterTypingIntoTheLyricsSeesTheMisspellingsAndPicksASuggestion)
{
    DesktopTextArea &lyrics = *window.txtLyrics();
    lyrics.setFocus();
    QTest::keyClicks(&lyrics, QStringLiteral("teh lyrcis "));
    EXPECT_EQ(flaggedWords(lyrics), (QStringList{"teh", "lyrcis"}));

    const QPoint onWord = pointOnWord(lyrics, "teh");
    // The event carries both the viewport-local point and its global position. It goes to the
    // viewport, where the text area takes its mouse events.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onWord, lyrics.viewport()->mapToGlobal(onWord));
    QApplication::sendEvent(lyrics.viewport(), &rightClick);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the right-click shows the menu without waiting for it";
    ASSERT_EQ(menu->actions().value(0)->text(), "the");
    // Triggering the first suggestion replaces only the word under the click, so the second
    // misspelling stays flagged.
    menu->actions().value(0)->trigger();
    // Triggering an action from code does not close the popup that the event opened, so it is
    // closed here.
    menu->close();
    EXPECT_EQ(lyrics.Text(), "the lyrcis ");
    EXPECT_EQ(flaggedWords(lyrics), QStringList{"lyrcis"});
}

TEST_F(TextAreaSpellingTest, AddToDictionaryUnflagsTheWordInAllThreeAreasAtOnce)
{
    // The unique_ptr deletes the licence window when the test ends.
    const std::unique_ptr<winLicense> license(winLicense::instance());
    // The licence terms are checked before their text is replaced, which proves the licence area
    // takes part in checking.
    letCheckingRun();
    EXPECT_TRUE(flaggedWords(*license->txtLicense()).contains("Donationware")) << "the terms are checked";

    const std::initializer_list<DesktopTextArea *> areas = {window.txtIdea(), window.txtLyrics(),
                                                             license->txtLicense()};
    for (DesktopTextArea *area : areas)
        area->SetText(QStringLiteral("zorp in the rain"));
    letCheckingRun();
    for (DesktopTextArea *area : areas)
        EXPECT_EQ(flaggedWords(*area), QStringList{"zorp"}) << area->objectName().toStdString();

    // The word is added through the idea area only. The loop below expects the lyrics and licence
    // areas to drop the flag as well.
    const auto menu = menuOnWord(*window.txtIdea(), "zorp");
    menuAction(*menu, "Add to Dictionary")->trigger();
    for (DesktopTextArea *area : areas)
        EXPECT_EQ(flaggedWords(*area), QStringList()) << area->objectName().toStdString();
}

// The editor keeps its caret in view by moving its scroll bar with the bar's
// signals blocked; the underlines follow the view all the same.
TEST_F(TextAreaSpellingTest, UnderlinesFollowTheViewWhenTheCaretJumpsToEitherEnd)
{
    DesktopTextArea &lyrics = *window.txtLyrics();
    QStringList lines(72, QStringLiteral("we sing in the rain"));
    lines[1] = QStringLiteral("we sing in the blorf");
    lines[71] = QStringLiteral("we sing in the glimp");
    // The text has 72 lines, with misspellings only on the second and the last, so the underlined
    // words in view tell which end is showing.
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
    lyrics.setFocus();
    QTest::keyClick(&lyrics, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return underlinedInView(lyrics) == QStringList{"glimp"}; }))
        << "the paste leaves the end in view: " << testing::PrintToString(underlinedInView(lyrics));

    // Each case pairs a Ctrl key jump with the only misspelled word that should then be underlined
    // in view.
    const struct {
        Qt::Key key;
        const char *word;
    } jumps[] = {{Qt::Key_Home, "blorf"}, {Qt::Key_End, "glimp"}};
    for (const auto &jump : jumps) {
        SCOPED_TRACE(jump.word);
        QTest::keyClick(&lyrics, jump.key, Qt::ControlModifier);
        const QStringList expected{QString::fromUtf8(jump.word)};
        // Each jump may take up to 2000 ms for the underlines to match the new view.
        EXPECT_TRUE(QTest::qWaitFor([&] { return underlinedInView(lyrics) == expected; }, 2000))
            << "underlined: " << testing::PrintToString(underlinedInView(lyrics));
    }
    // Cleared so that the long pasted text does not stay on the system clipboard.
    QGuiApplication::clipboard()->clear();
}

} // namespace
