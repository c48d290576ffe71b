/*
 * Builds the spelling part of a text edit's context menu for one flagged word: one action per
 * checker suggestion that replaces the word, then actions to add the word to the dictionary or
 * ignore it, all placed ahead of the menu's first existing action. A replacement selects the word
 * again by its stored position and length, and does nothing if the text there no longer matches.
 */
#include "platform/spelling/SpellingMenu.h"

#include "platform/spelling/SpellChecker.h"
#include "platform/spelling/SpellingWords.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace platform {

namespace {

void replaceWord(QPlainTextEdit &edit, const FlaggedWord &word, const QString &replacement)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(word.position);
    cursor.setPosition(word.position + word.length, QTextCursor::KeepAnchor);
    // The text may have changed while the menu was open.
    if (cursor.selectedText() != word.text)
        return;
    // One insertion over the selection is one undo step.
    cursor.insertText(replacement);
    edit.setTextCursor(cursor);
}

} // namespace

void addSpellingActions(QMenu &menu, QPlainTextEdit &edit, const FlaggedWord &word, SpellChecker &checker)
{
    // On an empty menu value(0) gives null, and insertAction and insertSeparator then append, so
    // the spelling actions still appear.
    QAction *const editActions = menu.actions().value(0);
    const auto add = [&](const QString &text, auto onTriggered) {
        auto *action = new QAction(text, &menu);
        QObject::connect(action, &QAction::triggered, &edit, onTriggered);
        menu.insertAction(editActions, action);
    };

    const QStringList suggestions = checker.suggestions(word.text);
    for (const QString &dictionarySuggestion : suggestions) {
        const QString suggestion = withApostrophesOf(word.text, dictionarySuggestion);
        // The word and suggestion are captured by value because the action can fire after this
        // call has returned.
        add(suggestion, [&edit, word, suggestion] { replaceWord(edit, word, suggestion); });
    }
    if (!suggestions.isEmpty())
        menu.insertSeparator(editActions);
    add(QStringLiteral("Add to Dictionary"), [&checker, word] { checker.addToDictionary(word.text); });
    add(QStringLiteral("Ignore"), [&checker, word] { checker.ignore(word.text); });
    menu.insertSeparator(editActions);
}

} // namespace platform
