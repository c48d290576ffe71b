#include "platform/ui/SpellCheckUnderliner.h"

#include "platform/SpellChecker.h"
#include "platform/SpellingWords.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>

namespace platform {

namespace {

// What the underliner knows of a block, kept in the block's user state so
// that it travels with the block through edits. New blocks start unchecked.
constexpr int kUnchecked = -1;
constexpr int kClean = 0;
constexpr int kFlagged = 1;

// One slice of the lazy scan; short enough that typing never waits on it.
constexpr qint64 kSliceMilliseconds = 4;

QTextCharFormat underlineFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

} // namespace

SpellCheckUnderliner::SpellCheckUnderliner(QPlainTextEdit &edit, SpellChecker &checker)
    : QObject(&edit)
    , m_edit(edit)
    , m_checker(checker)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &SpellCheckUnderliner::checkSlice);
    connect(edit.document(), &QTextDocument::contentsChange, this, &SpellCheckUnderliner::textChanged);
    connect(&edit, &QPlainTextEdit::cursorPositionChanged, this, &SpellCheckUnderliner::caretMoved);
    connect(&checker, &SpellChecker::WordAccepted, this, &SpellCheckUnderliner::wordAccepted);
    edit.installEventFilter(this);
    scheduleScan(0);
}

std::optional<FlaggedWord> SpellCheckUnderliner::FlaggedWordAt(int position) const
{
    const QTextBlock block = m_edit.document()->findBlock(position);
    if (block.userState() != kFlagged)
        return std::nullopt;
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.start <= inBlock && inBlock <= range.start + range.length)
            return FlaggedWord{block.position() + range.start, range.length, block.text().mid(range.start, range.length)};
    }
    return std::nullopt;
}

void SpellCheckUnderliner::RemoveUnderlines()
{
    m_checking = false;
    m_idle.stop();
    m_typedWord.reset();
    // Every block goes back to unchecked, so that checking switched on
    // again looks at the text as it is then.
    for (QTextBlock block = m_edit.document()->firstBlock(); block.isValid(); block = block.next()) {
        setUnderlines(block, {});
        block.setUserState(kUnchecked);
    }
}

bool SpellCheckUnderliner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_edit && event->type() == QEvent::FocusOut)
        releaseTypedWord();
    return QObject::eventFilter(watched, event);
}

void SpellCheckUnderliner::textChanged(int position, int removed, int added)
{
    Q_UNUSED(removed);
    if (!m_checking)
        return;
    const QTextDocument &document = *m_edit.document();
    const QTextBlock first = document.findBlock(position);
    const QTextBlock last = document.findBlock(position + added);
    // Typing puts in or takes out at most a character in one line and leaves
    // the caret right after the change; pasting and the program's own
    // changes do not count.
    const bool typing = m_edit.hasFocus() && first == last && added <= 1
                        && m_edit.textCursor().position() == position + added;
    if (!typing)
        releaseTypedWord();
    m_typing = typing;
    // Only the blocks at the ends of the change can keep underlines from
    // before it; every block between them is new. Those two are checked now
    // and the new ones lazily.
    checkBlock(first);
    if (last != first) {
        checkBlock(last);
        scheduleScan(first.blockNumber());
    }
}

void SpellCheckUnderliner::caretMoved()
{
    if (!m_typedWord)
        return;
    const QTextCursor caret = m_edit.textCursor();
    const int inBlock = caret.positionInBlock();
    if (caret.blockNumber() == m_typedWord->blockNumber && m_typedWord->start <= inBlock
        && inBlock <= m_typedWord->end)
        return;
    releaseTypedWord();
}

void SpellCheckUnderliner::wordAccepted()
{
    for (QTextBlock block = m_edit.document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.userState() == kFlagged)
            checkBlock(block);
    }
}

void SpellCheckUnderliner::checkSlice()
{
    QElapsedTimer clock;
    clock.start();
    checkVisibleBlocks();
    const QTextDocument &document = *m_edit.document();
    QTextBlock block = document.findBlockByNumber(m_scanBlock);
    if (!block.isValid())
        block = document.firstBlock();
    while (m_checking && m_checkedInARow <= document.blockCount()) {
        if (block.userState() == kUnchecked) {
            checkBlock(block);
            m_checkedInARow = 0;
        } else {
            ++m_checkedInARow;
        }
        block = block.next().isValid() ? block.next() : document.firstBlock();
        if (clock.elapsed() >= kSliceMilliseconds) {
            m_scanBlock = block.blockNumber();
            m_idle.start();
            return;
        }
    }
}

void SpellCheckUnderliner::checkVisibleBlocks()
{
    const QRect visible = m_edit.viewport()->rect();
    const int last = m_edit.cursorForPosition(visible.bottomRight()).blockNumber();
    for (QTextBlock block = m_edit.cursorForPosition(visible.topLeft()).block();
         m_checking && block.isValid() && block.blockNumber() <= last; block = block.next()) {
        if (block.userState() == kUnchecked)
            checkBlock(block);
    }
}

void SpellCheckUnderliner::checkBlock(const QTextBlock &block)
{
    const QString text = block.text();
    const std::vector<WordSpan> words = spellingWords(text);
    if (!words.empty() && !m_checker.IsAvailable()) {
        // Without a dictionary the edit stays as it would be without checking.
        m_checking = false;
        m_idle.stop();
        return;
    }
    if (m_typedWord && m_typedWord->blockNumber == block.blockNumber())
        m_typedWord.reset();
    QList<QTextLayout::FormatRange> underlines;
    for (const WordSpan &word : words) {
        if (isBeingTyped(block, word.start, word.end())) {
            m_typedWord = TypedWord{block.blockNumber(), int(word.start), int(word.end())};
            continue;
        }
        if (!m_checker.IsCorrect(text.sliced(word.start, word.length)))
            underlines.append({int(word.start), int(word.length), underlineFormat()});
    }
    setUnderlines(block, underlines);
}

void SpellCheckUnderliner::setUnderlines(QTextBlock block, const QList<QTextLayout::FormatRange> &underlines)
{
    const bool hadUnderlines = block.userState() == kFlagged;
    block.setUserState(underlines.isEmpty() ? kClean : kFlagged);
    // A block that never had underlines needs no layout of its own yet.
    if (!hadUnderlines && underlines.isEmpty())
        return;
    QTextLayout &layout = *block.layout();
    if (layout.formats() == underlines)
        return;
    layout.setFormats(underlines);
    m_edit.document()->markContentsDirty(block.position(), block.length());
}

bool SpellCheckUnderliner::isBeingTyped(const QTextBlock &block, qsizetype start, qsizetype end) const
{
    if (!m_typing)
        return false;
    const QTextCursor caret = m_edit.textCursor();
    const int inBlock = caret.positionInBlock();
    return caret.blockNumber() == block.blockNumber() && start <= inBlock && inBlock <= end;
}

void SpellCheckUnderliner::releaseTypedWord()
{
    m_typing = false;
    if (!m_typedWord)
        return;
    const QTextBlock block = m_edit.document()->findBlockByNumber(m_typedWord->blockNumber);
    m_typedWord.reset();
    if (block.isValid())
        checkBlock(block);
}

void SpellCheckUnderliner::scheduleScan(int fromBlock)
{
    m_scanBlock = fromBlock;
    m_checkedInARow = 0;
    if (m_checking)
        m_idle.start();
}

} // namespace platform
