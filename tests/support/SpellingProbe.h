#pragma once

#include "platform/spelling/SpellCheckUnderliner.h"
#include "platform/spelling/SpellChecker.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

// What a writer sees of spell checking in a text edit, for tests.

// The words under a spell-check underline, in the order of the text,
// whether in view or not.
inline QStringList flaggedWords(const QPlainTextEdit &edit)
{
    QStringList words;
    if (const auto *underliner = edit.findChild<platform::SpellCheckUnderliner *>()) {
        for (const platform::FlaggedWord &word : underliner->flaggedWords())
            words.append(word.text);
    }
    return words;
}

// The words whose underline is drawn now: those of the part in view.
inline QStringList underlinedInView(const QPlainTextEdit &edit)
{
    QStringList words;
    for (const QTextEdit::ExtraSelection &selection : edit.extraSelections()) {
        if (selection.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            words.append(selection.cursor.selectedText());
    }
    return words;
}

// Waits until the shared checker's dictionary, whose loading a shown text
// area starts, is in use; gives whether it is.
inline bool waitForSharedDictionary()
{
    return QTest::qWaitFor([] { return platform::SpellChecker::shared().isLoaded(); });
}

// A few idle turns: enough for the lazy check to reach every line of a short text.
inline void letCheckingRun()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// Where a right-click lands on the first occurrence of the word.
inline QPoint pointOnWord(const QPlainTextEdit &edit, const QString &word)
{
    QTextCursor inside = edit.document()->find(word);
    inside.setPosition(inside.selectionStart() + 1);
    return edit.cursorRect(inside).center();
}

// The context menu a right-click on the word shows, built but not shown.
template <typename TextArea>
std::unique_ptr<QMenu> menuOnWord(TextArea &area, const QString &word)
{
    return std::unique_ptr<QMenu>(area.createContextMenu(pointOnWord(area, word)));
}

inline QStringList actionTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->text());
    return texts;
}

inline QAction *menuAction(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}
