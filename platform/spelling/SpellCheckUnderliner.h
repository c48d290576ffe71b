#pragma once

#include "platform/spelling/SpellingWords.h"

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <optional>

class QPlainTextEdit;

namespace platform {

class ParagraphSpelling;
class SpellChecker;

// A word the underliner has marked as misspelled, by document position.
struct FlaggedWord {
    int position = 0;
    int length = 0;
    QString text;
};

// Underlines the misspelled words of a plain-text edit with the spell-check
// underline. The words around an edit are checked at once; the rest of a
// large change, long paragraphs included, is checked a slice at a time,
// the visible part first, so that no turn of the event loop checks more
// than kWordsPerTurn words however long the text or its paragraphs. Only
// the visible underlines are drawn, as the edit's extra selections, so a
// paragraph with thousands of them lays out as fast as one with none. The
// word being typed is left alone until the caret leaves it or the context
// menu asks for it. Words the checker accepts later lose their underline in
// every edit that uses the same checker: at once where they are visible,
// lazily elsewhere. The checker's dictionary loads in the background once
// the edit is shown or has words to check; what comes before is checked
// once it is loaded.
class SpellCheckUnderliner : public QObject {
    Q_OBJECT

public:
    static constexpr int kWordsPerTurn = 500;

    SpellCheckUnderliner(QPlainTextEdit &edit, SpellChecker &checker);

    // The underlined word at or right before that document position; that
    // word is checked first if it has not been yet or is being typed.
    std::optional<FlaggedWord> flaggedWordAt(int position);
    // Every underlined word, in the order of the text.
    QList<FlaggedWord> flaggedWords() const;
    // Removes every underline and stops checking.
    void removeUnderlines();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(int position, int removed, int added);
    void caretMoved();
    void wordAccepted();
    void dictionaryLoaded();
    void checkSlice();
    int checkVisible(int budget);
    // Draws the underlines of the words in view, unless those are drawn.
    void showVisibleUnderlines();
    void viewChanged();
    // Checks the unchecked words of the block in [from, to) of the block, at
    // most budget words; gives how many it checked.
    int checkBlock(QTextBlock block, qsizetype from, qsizetype to, int budget);
    bool needsChecking(const QTextBlock &block) const;
    ParagraphSpelling &spellingOf(QTextBlock block);
    // The document range the viewport shows, empty while the edit is
    // hidden. Finding it takes a while in a long paragraph, so it is kept
    // until the text or the view changes.
    const std::optional<std::pair<int, int>> &visibleRange();
    bool isInView(const QTextBlock &block, WordSpan stretch);
    bool isBeingTyped(int start, int end) const;
    void releaseTypedWord();
    void scheduleScan(int fromBlock);

    QPlainTextEdit &m_edit;
    SpellChecker &m_checker;
    QTimer m_idle;
    // The lazy scan goes on from this block and ends once it has walked the
    // whole text without finding a block left to check.
    int m_scanBlock = 0;
    int m_checkedInARow = 0;
    bool m_scanDone = false;
    int m_blockCount = 0;
    // Words accepted so far; flags found under fewer are checked again.
    int m_acceptances = 0;
    // Off once no dictionary turned up, or when checking was switched off.
    bool m_checking = true;
    // Words met the checker before its dictionary was loaded; the lazy scan
    // rests until it is.
    bool m_awaitingDictionary = false;
    bool m_typing = false;
    std::optional<std::pair<int, int>> m_visible;
    bool m_visibleKnown = false;
    bool m_underlinesDrawn = false;
    bool m_drawnAfterLayout = false;
    // Selects the word being typed; follows edits made elsewhere meanwhile.
    std::optional<QTextCursor> m_typedWord;
};

} // namespace platform
