/*
 * Tests spell checking in a real, shown DesktopTextArea and in plain QPlainTextEdits driven by
 * SpellCheckUnderliner: which words get underlined, when the checking runs, and how underlines
 * follow edits, undo, menus and dictionary changes. Most tests set text, let the event loop run,
 * then compare the flagged words. flaggedWords, letCheckingRun, menuOnWord and the test
 * dictionaries come from the test helper headers. The last tests hold a dictionary's loading
 * half-way to show that nothing is checked against a partial word list.
 */
#include "platform/spelling/SpellCheckUnderliner.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/ui/DesktopTextArea.h"

#include "PipedDictionary.h"
#include "QtPrinters.h"
#include "SpellingProbe.h"
#include "TestDictionary.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::DesktopTextArea;
using platform::SpellChecker;

// Each test starts with a visible, focused area that allows spell checking and with the shared
// dictionary ready. An assertion failing here stops the test before its body runs.
class SpellingAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area.SetAllowSpellChecking(true);
        area.resize(400, 300);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        ASSERT_TRUE(waitForSharedDictionary());
        area.setFocus();
    }

    DesktopTextArea area;
};

TEST_F(SpellingAreaTest, UnderlinesTheMisspelledWordsOfTheText)
{
    const struct {
        const char *text;
        QStringList flagged;
    } cases[] = {
        {"teh lyrcis", {"teh", "lyrcis"}},
        {"we sing in the rain", {}},
        {"Don't, don\u2019t; rock'n'roll all night", {}},
        {"'teh' and 'the'", {"teh"}},
        {"[Vrese 1]\nteh chorus", {"teh"}},
        {"2nd mp3 1999 verse", {}},
        {"the rain\n\nteh night\nwe sing\nlyrcis", {"teh", "lyrcis"}},
        {"sea www.tarnwell.example and mail@tarnwell.example", {"sea"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        area.SetText(QString::fromUtf8(c.text));
        letCheckingRun();
        EXPECT_EQ(flaggedWords(area), c.flagged) << c.text;
    }
}

TEST_F(SpellingAreaTest, ChecksALongTextLazilyWithoutHoldingUpItsReplacement)
{
    // 3000 lines give a text long enough that lines far from the view are checked only in idle
    // turns, so right after SetText the flag in the middle is still missing.
    QStringList lines(3000, QStringLiteral("we sing in the rain"));
    lines[1500] = QStringLiteral("teh night");
    area.SetText(lines.join(u'\n'));

    EXPECT_FALSE(flaggedWords(area).contains("teh")) << "the middle of the text waits for idle time";
    // QTRY_COMPARE keeps processing events until the lists match or it times out.
    QTRY_COMPARE(flaggedWords(area), QStringList{"teh"});
}

// The word under the caret is not flagged while it is typed. Each of the four ways of leaving it
// must bring its flag in.
TEST_F(SpellingAreaTest, TheWordBeingTypedWaitsUntilTheCaretLeavesIt)
{
    const struct {
        const char *how;
        std::function<void(DesktopTextArea &)> leave;
    } ways[] = {
        {"typing a space after it",
         [](DesktopTextArea &edit) {
             QTest::keyClick(&edit, Qt::Key_End);
             QTest::keyClick(&edit, Qt::Key_Space);
         }},
        {"moving to the line start", [](DesktopTextArea &edit) { QTest::keyClick(&edit, Qt::Key_Home); }},
        {"a click elsewhere", [](DesktopTextArea &edit) { edit.SetSelectionStart(0); }},
        {"the focus leaving", [](DesktopTextArea &edit) { edit.clearFocus(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        area.SetText(QString());
        area.setFocus();
        // After typing, the caret still sits in "lyrcis", so only "teh" is flagged.
        QTest::keyClicks(&area, QStringLiteral("teh lyrcis"));
        EXPECT_EQ(flaggedWords(area), QStringList{"teh"});

        // Left then Backspace deletes the "i" while the caret stays inside the word, so the
        // changed word must still wait.
        QTest::keyClick(&area, Qt::Key_Left);
        QTest::keyClick(&area, Qt::Key_Backspace);
        EXPECT_EQ(area.Text(), "teh lyrcs");
        EXPECT_EQ(flaggedWords(area), QStringList{"teh"}) << "still within the word";

        way.leave(area);
        EXPECT_EQ(flaggedWords(area), (QStringList{"teh", "lyrcs"}));
    }
}

TEST_F(SpellingAreaTest, UnderlinesFollowTheirWordsThroughEdits)
{
    const struct {
        const char *how;
        std::function<void(QTextCursor &)> edit;
        const char *text;
        QStringList flagged;
    } edits[] = {
        {"text put before", [](QTextCursor &c) { c.insertText(QStringLiteral("the ")); }, "the teh rain lyrcis",
         {"teh", "lyrcis"}},
        {"a line break before",
         [](QTextCursor &c) {
             c.movePosition(QTextCursor::NextWord);
             c.insertText(QStringLiteral("\n"));
         },
         "teh \nrain lyrcis", {"teh", "lyrcis"}},
        {"text taken out before",
         [](QTextCursor &c) {
             c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
             c.removeSelectedText();
         },
         "rain lyrcis", {"lyrcis"}},
        {"made a section tag",
         [](QTextCursor &c) {
             c.movePosition(QTextCursor::EndOfBlock);
             c.insertText(QStringLiteral("]"));
             c.movePosition(QTextCursor::StartOfBlock);
             c.insertText(QStringLiteral("["));
         },
         "[teh rain lyrcis]", {}},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.how);
        area.SetText(QStringLiteral("teh rain lyrcis"));
        letCheckingRun();
        // A cursor on the document edits it directly, not through key presses, so the underlines
        // must follow a plain document change.
        QTextCursor cursor(area.document());
        e.edit(cursor);
        letCheckingRun();
        ASSERT_EQ(area.Text(), e.text);
        EXPECT_EQ(flaggedWords(area), e.flagged);

        // Undo must bring back both flags at their old places, whatever the edit did.
        area.undo();
        letCheckingRun();
        EXPECT_EQ(flaggedWords(area), (QStringList{"teh", "lyrcis"})) << "after undo";
    }
}

TEST_F(SpellingAreaTest, ALongParagraphIsCheckedAFewWordsATurnTheVisiblePartFirst)
{
    constexpr int kWords = 6000;
    // Each "lyrcis " takes 7 characters, so the paragraph is about 42000 characters long on one
    // line block.
    const QString paragraph = QStringList(kWords, QStringLiteral("lyrcis")).join(u' ');
    // Pasted as the writer pastes: the caret's place comes into view.
    area.insertPlainText(paragraph);
    area.ensureCursorVisible();
    // Right after the paste, no more than one turn's worth of words may already be checked.
    EXPECT_LE(flaggedWords(area).size(), platform::SpellCheckUnderliner::kWordsPerTurn) << "right after the paste";

    int turns = 0;
    // The loop ends once every word is flagged. The cap of kWords turns turns a stall into a
    // failure instead of an endless loop.
    for (qsizetype flagged = flaggedWords(area).size(); flagged < kWords && turns < kWords; ++turns) {
        QCoreApplication::processEvents();
        const qsizetype now = flaggedWords(area).size();
        // No single event-loop turn may flag more than kWordsPerTurn words.
        ASSERT_LE(now - flagged, platform::SpellCheckUnderliner::kWordsPerTurn) << "in turn " << turns;
        if (turns == 0) {
            // The paste left a part far from the paragraph's start in view.
            const QRect view = area.viewport()->rect();
            const int top = area.cursorForPosition(view.topLeft()).position();
            const int bottom = area.cursorForPosition(view.bottomRight()).position();
            // At 7 characters a word, a top past kWordsPerTurn * 7 means the words in view are not
            // the first kWordsPerTurn words, so underlining them shows that the visible part was
            // checked out of order.
            ASSERT_GT(top, platform::SpellCheckUnderliner::kWordsPerTurn * 7);
            const QList<QTextEdit::ExtraSelection> drawn = area.extraSelections();
            ASSERT_FALSE(drawn.isEmpty()) << "the visible words are checked in the first turn";
            EXPECT_LE(drawn.first().cursor.selectionStart(), top);
            // The 6 allows for the last visible word being cut off at the bottom-right corner, one
            // word length short of the corner's position.
            EXPECT_GE(drawn.last().cursor.selectionEnd(), bottom - 6);
            for (const QTextEdit::ExtraSelection &underline : drawn)
                EXPECT_EQ(underline.cursor.selectedText(), "lyrcis");
        }
        flagged = now;
    }
    EXPECT_EQ(flaggedWords(area).size(), kWords);
    // Since a turn flags at most kWordsPerTurn words, all kWords need at least kWords /
    // kWordsPerTurn turns.
    EXPECT_GE(turns, kWords / platform::SpellCheckUnderliner::kWordsPerTurn);
}

TEST_F(SpellingAreaTest, AnAcceptedWordIsCheckedAgainInViewAtOnceAndElsewhereLazily)
{
    // Each line holds two unknown words, so the whole text carries 6000 flags.
    QStringList lines(3000, QStringLiteral("vorple in the rain, glimp"));
    area.SetText(lines.join(u'\n'));
    area.verticalScrollBar()->setValue(0);
    QTRY_COMPARE(flaggedWords(area).size(), 6000);

    menuAction(*menuOnWord(area, "vorple"), "Ignore")->trigger();
    const QStringList atOnce = flaggedWords(area);
    // The first four entries come from the top lines, which are in view, so "vorple" must be gone
    // from them at once.
    EXPECT_FALSE(atOnce.mid(0, 4).contains("vorple")) << "the lines in view";
    EXPECT_TRUE(atOnce.contains("vorple")) << "lines far away wait for idle time";

    // Once idle time has rechecked every line, only the 3000 "glimp" flags remain.
    QTRY_COMPARE(flaggedWords(area), QStringList(3000, QStringLiteral("glimp")));
}

TEST_F(SpellingAreaTest, ARightClickOnTheWordBeingTypedOffersItsSuggestions)
{
    QTest::keyClicks(&area, QStringLiteral("teh lyrcis"));
    // The last word is not flagged yet, because the caret has not left it.
    ASSERT_EQ(flaggedWords(area), QStringList{"teh"}) << "the caret is still in the last word";

    const QPoint onWord = pointOnWord(area, "lyrcis");
    // The event carries both the point in the viewport and its global position, as a real
    // right-click would.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onWord, area.viewport()->mapToGlobal(onWord));
    QApplication::sendEvent(area.viewport(), &rightClick);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().value(0)->text(), "lyrics");
    menu->close();
}

TEST_F(SpellingAreaTest, TheWordBeingTypedIsCheckedWhereItIsAfterLinesAreAddedAbove)
{
    area.SetText(QStringLiteral("we sing\nthe rain"));
    QTest::keyClicks(&area, QStringLiteral(" lyrcis"));
    // The caret is still in " lyrcis", so nothing is flagged yet.
    ASSERT_EQ(flaggedWords(area), QStringList());

    // Two lines go in at the start, which moves the word being typed down two lines. The check
    // must find it at its new position.
    QTextCursor(area.document()).insertText(QStringLiteral("we sing\nin the rain\n"));
    QTest::keyClick(&area, Qt::Key_Home);
    letCheckingRun();
    EXPECT_EQ(flaggedWords(area), QStringList{"lyrcis"});
}

TEST_F(SpellingAreaTest, ASuggestionKeepsTheApostrophesOfTheWordItReplaces)
{
    const struct {
        const char *text;
        const char *suggestion;
        const char *result;
    } cases[] = {
        {"don\u2019tt sing", "don\u2019t", "don\u2019t sing"},
        {"don'tt sing", "don't", "don't sing"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        area.SetText(text);
        letCheckingRun();
        // The first space-separated section is the misspelled word.
        const auto menu = menuOnWord(area, text.section(u' ', 0, 0));
        QAction *first = menu->actions().value(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text(), QString::fromUtf8(c.suggestion));
        first->trigger();
        EXPECT_EQ(area.Text(), QString::fromUtf8(c.result));
    }
}

TEST_F(SpellingAreaTest, TheMenuOfAFlaggedWordOffersSuggestionsThenDictionaryActionsThenEditing)
{
    area.SetText(QStringLiteral("the lyrcis"));
    letCheckingRun();
    // The standard menu of the area gives the editing actions that every word menu must end with.
    const QStringList editing = actionTexts(*std::unique_ptr<QMenu>(area.createStandardContextMenu()));
    ASSERT_FALSE(editing.isEmpty());

    EXPECT_EQ(actionTexts(*menuOnWord(area, "the")), editing) << "a word spelled right";
    // Empty texts stand for separators: suggestions, a separator, the dictionary actions, then
    // another separator before the editing actions.
    const QStringList spelling = {"lyrics", "", "Add to Dictionary", "Ignore", ""};
    EXPECT_EQ(actionTexts(*menuOnWord(area, "lyrcis")), spelling + editing);
}

TEST_F(SpellingAreaTest, ASuggestionReplacesTheWordInOneUndoStep)
{
    area.SetText(QStringLiteral("teh lyrics"));
    letCheckingRun();
    const auto menu = menuOnWord(area, "teh");
    ASSERT_EQ(menu->actions().value(0)->text(), "the");

    menu->actions().value(0)->trigger();
    EXPECT_EQ(area.Text(), "the lyrics");
    EXPECT_EQ(flaggedWords(area), QStringList());

    area.undo();
    EXPECT_EQ(area.Text(), "teh lyrics");
    // No undo step is left, so one undo took back the whole replacement.
    EXPECT_FALSE(area.document()->isUndoAvailable());
    letCheckingRun();
    EXPECT_EQ(flaggedWords(area), QStringList{"teh"});
}

TEST_F(SpellingAreaTest, AnAcceptedWordLosesItsUnderlineInEveryArea)
{
    const struct {
        const char *action;
        const char *word;
        bool keptForLaterRuns;
    } cases[] = {
        {"Ignore", "zorp", false},
        {"Add to Dictionary", "blorp", true},
    };
    // The second area is never shown. It shares the checker, so accepting a word in one area must
    // clear its flags in both.
    DesktopTextArea other;
    other.SetAllowSpellChecking(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const QString word = QString::fromUtf8(c.word);
        other.SetText(word + " and " + word);
        area.SetText("a " + word);
        letCheckingRun();
        ASSERT_EQ(flaggedWords(other), (QStringList{word, word}));

        const auto menu = menuOnWord(area, word);
        menuAction(*menu, c.action)->trigger();
        EXPECT_EQ(flaggedWords(area), QStringList());
        EXPECT_EQ(flaggedWords(other), QStringList());

        // A fresh checker for the same language stands for a later run: only "Add to Dictionary"
        // keeps the word there, while "Ignore" lasts for this run only.
        SpellChecker nextRun({SpellChecker::shared().language()});
        EXPECT_EQ(nextRun.isCorrect(word), c.keptForLaterRuns);
    }
}

TEST_F(SpellingAreaTest, AGrabShowsTheUnderlineUnderTheFlaggedWordOnly)
{
    area.SetText(QStringLiteral("the teh"));
    letCheckingRun();
    const QImage image = area.viewport()->grab().toImage();
    const QTextCursor word = area.document()->find(QStringLiteral("teh"));
    QTextCursor start(area.document());
    start.setPosition(word.selectionStart());
    QTextCursor end(area.document());
    end.setPosition(word.selectionEnd());
    // The left edge of the caret before "teh" and the right edge of the caret after it bound where
    // red may appear.
    const int flaggedLeft = area.cursorRect(start).left();
    const int flaggedRight = area.cursorRect(end).right();

    int reddish = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts as underline red when red is high and green and blue are low. The
            // bounds allow one pixel past each edge.
            if (pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110) {
                ++reddish;
                EXPECT_GE(x, flaggedLeft - 1) << "red at " << x << "," << y << " left of the flagged word";
                EXPECT_LE(x, flaggedRight + 1) << "red at " << x << "," << y << " right of the flagged word";
            }
        }
    }
    // More than five red pixels show that an underline was drawn at all.
    EXPECT_GT(reddish, 5) << "an underline under \"teh\"";
}

TEST_F(SpellingAreaTest, SwitchedOffItUnderlinesNothing)
{
    area.SetText(QStringLiteral("teh lyrcis"));
    letCheckingRun();
    ASSERT_EQ(flaggedWords(area).size(), 2);

    area.SetAllowSpellChecking(false);
    EXPECT_EQ(flaggedWords(area), QStringList());
    QTest::keyClicks(&area, QStringLiteral(" mroe"));
    letCheckingRun();
    EXPECT_EQ(flaggedWords(area), QStringList());
    // Switched off, a right-click on a misspelled word gives only the standard menu.
    EXPECT_EQ(actionTexts(*menuOnWord(area, "teh")), actionTexts(*std::unique_ptr<QMenu>(area.createStandardContextMenu())));

    area.SetAllowSpellChecking(true);
    letCheckingRun();
    // Switching checking back on checks the whole text, including "mroe", which was typed while
    // checking was off.
    EXPECT_EQ(flaggedWords(area), (QStringList{"teh", "lyrcis", "mroe"}));
}

TEST(SpellChecker, TakesTheFirstLanguageThatHasADictionary)
{
    // "xx_XX" has no dictionary, so the checker falls back to "en_US".
    SpellChecker fallingBack({QStringLiteral("xx_XX"), QStringLiteral("en_US")});
    EXPECT_TRUE(fallingBack.isAvailable());
    EXPECT_EQ(fallingBack.language(), "en_US");
    EXPECT_FALSE(fallingBack.isCorrect(QStringLiteral("teh")));
    EXPECT_EQ(fallingBack.suggestions(QStringLiteral("teh")).value(0), "the");
}

TEST(SpellChecker, AWordAddedToTheDictionaryPassesWithItsCapitalisedFormsWhileOtherVerdictsStand)
{
    SpellChecker checker({QStringLiteral("en_US")});
    for (const char *form : {"quellor", "Quellor", "QUELLOR", "trimble"})
        ASSERT_FALSE(checker.isCorrect(QString::fromUtf8(form))) << form;

    // Adding the lower-case form also accepts its capitalised and all-capitals forms, while the
    // unrelated "trimble" stays wrong.
    checker.addToDictionary(QStringLiteral("quellor"));
    for (const char *form : {"quellor", "Quellor", "QUELLOR"})
        EXPECT_TRUE(checker.isCorrect(QString::fromUtf8(form))) << form;
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("trimble")));
}

TEST(SpellChecker, WithoutADictionaryTheEditStaysAsItWas)
{
    SpellChecker none({QStringLiteral("xx_XX")});
    QPlainTextEdit edit;
    platform::SpellCheckUnderliner underliner(edit, none);
    edit.setPlainText(QStringLiteral("teh lyrcis"));
    // Loading must finish, even without finding a dictionary, before the result counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return none.isLoaded(); }));
    letCheckingRun();

    EXPECT_FALSE(none.isAvailable());
    EXPECT_EQ(flaggedWords(edit), QStringList());
    EXPECT_TRUE(none.suggestions(QStringLiteral("teh")).isEmpty());
}

// A busy loop has a timer due on every turn; an idle one has only what is
// left over from before, and the caret's blink now and then.
bool aTurnFindsNothingToDo()
{
    for (int turn = 0; turn < 10; ++turn) {
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
            return true;
    }
    return false;
}

// An edit checked by a checker of its own, over a dictionary whose loading
// the test holds half-way (PipedDictionary) in the test's configuration
// folder; the shared checker's loading, which any shown area starts, plays
// no part. The pipe goes before the checker, which waits for its loader.
struct HeldLoading {
    SpellChecker checker{{QStringLiteral("qz_QZ")}};
    PipedDictionary piped{qEnvironmentVariable("XDG_CONFIG_HOME"), QStringLiteral("qz_QZ"), kTestDictionaryWords};
    QPlainTextEdit edit;
    platform::SpellCheckUnderliner underliner{edit, checker};
};

TEST(DictionaryLoading, StartsOnceTheEditIsShownOrHasWordsNotBefore)
{
    const struct {
        const char *how;
        std::function<void(QPlainTextEdit &)> start;
    } ways[] = {
        {"shown", [](QPlainTextEdit &edit) { edit.show(); }},
        {"given a word", [](QPlainTextEdit &edit) { edit.appendPlainText(QStringLiteral("a")); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        HeldLoading held;
        // The text has only blanks, a number line and a section tag, with no word worth checking,
        // so a hidden edit must not start loading.
        held.edit.setPlainText(QStringLiteral("  \n-- 42 --\n[Verse 1]"));
        letCheckingRun();
        EXPECT_FALSE(held.checker.isLoading() || held.checker.isLoaded()) << "hidden, without words";

        way.start(held.edit);
        // isLoaderWaiting shows that loading has begun and reached the point where the pipe holds
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return held.piped.isLoaderWaiting(); }));
    }
}

TEST(DictionaryLoading, WordsTypedMeanwhileWaitForTheWholeDictionaryAndNoKeyWaits)
{
    HeldLoading held;
    held.edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&held.edit));
    held.edit.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.piped.isLoaderWaiting(); }));

    // The first half of the words holds "lyrics" and "in", the second "the" and "rain".
    QTest::keyClicks(&held.edit, QStringLiteral("teh lyrics in the rain "));
    letCheckingRun();
    // Typing must not block on the held dictionary, so loading is still unfinished after the keys.
    EXPECT_FALSE(held.checker.isLoaded()) << "a key waited for the dictionary";
    EXPECT_EQ(flaggedWords(held.edit), QStringList()) << "nothing is checked against half a dictionary";
    EXPECT_FALSE(held.underliner.flaggedWordAt(1)) << "nor for a right-click";
    // While the dictionary is missing, the checking must leave the event loop idle and not poll.
    EXPECT_TRUE(aTurnFindsNothingToDo()) << "the checking rests until the dictionary is there";

    // Releasing the pipe lets the rest of the words through, and only then may "teh" be flagged.
    held.piped.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.checker.isLoaded(); }));
    letCheckingRun();
    EXPECT_EQ(flaggedWords(held.edit), QStringList{"teh"});
}

} // namespace
