#pragma once

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <optional>

class QPlainTextEdit;

namespace platform {

class SpellChecker;

// A word the underliner has marked as misspelled, by document position.
struct FlaggedWord {
    int position = 0;
    int length = 0;
    QString text;
};

// Underlines the misspelled words of a plain-text edit with the spell-check
// underline. Lines touched by an edit are checked at once; the rest of a
// large change is checked lazily, the visible lines first and then the
// others in short slices while the program is idle, so neither typing nor
// replacing a long text waits for the checker. The word being typed is left
// alone until the caret leaves it. Words the checker accepts later lose
// their underline in every edit that uses the same checker.
class SpellCheckUnderliner : public QObject {
    Q_OBJECT

public:
    SpellCheckUnderliner(QPlainTextEdit &edit, SpellChecker &checker);

    // The underlined word at or right before that document position.
    std::optional<FlaggedWord> FlaggedWordAt(int position) const;
    // Removes every underline and stops checking.
    void RemoveUnderlines();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TypedWord {
        int blockNumber = -1;
        int start = 0;
        int end = 0;
    };

    void textChanged(int position, int removed, int added);
    void caretMoved();
    void wordAccepted();
    void checkSlice();
    void checkVisibleBlocks();
    void checkBlock(const QTextBlock &block);
    void setUnderlines(QTextBlock block, const QList<QTextLayout::FormatRange> &underlines);
    bool isBeingTyped(const QTextBlock &block, qsizetype start, qsizetype end) const;
    void releaseTypedWord();
    void scheduleScan(int fromBlock);

    QPlainTextEdit &m_edit;
    SpellChecker &m_checker;
    QTimer m_idle;
    // The lazy scan goes on from this block and ends once it has walked the
    // whole text without finding a block left to check.
    int m_scanBlock = 0;
    int m_checkedInARow = 0;
    // Off once no dictionary turned up, or when checking was switched off.
    bool m_checking = true;
    bool m_typing = false;
    std::optional<TypedWord> m_typedWord;
};

} // namespace platform
