/*
 * Keeps the underlines of a QPlainTextEdit in step with its text. Each paragraph carries a
 * ParagraphSpelling of its flagged words and unchecked stretches, which checkBlock fills in
 * through the SpellChecker. Edits reach textChanged, which updates or drops that record and checks
 * the words around the change at once. The rest is left to checkSlice, which a zero-interval
 * single-shot timer runs on later turns: it checks the visible range first, then walks the
 * paragraphs in a ring. Drawing is separate: showVisibleUnderlines turns the flags in view into
 * extra selections only after m_underlinesDrawn has been cleared, and the word under a typing
 * caret is skipped and kept in m_typedWord until releaseTypedWord checks it.
 */
#include "platform/spelling/SpellCheckUnderliner.h"

#include "platform/spelling/ParagraphSpelling.h"
#include "platform/spelling/SpellChecker.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Walking paragraphs that need nothing stops after this long in one turn.
constexpr qint64 kSliceMilliseconds = 4;
// An edit whose words lie within this many characters is checked at once,
// as typing is; a larger one from the next turn on, the visible part first.
constexpr qsizetype kCheckedAtOnce = 4096;

QTextCharFormat underlineFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

// Null when the paragraph has no user data yet or its data is of another type; unlike spellingOf,
// this never creates a record.
ParagraphSpelling *existingSpellingOf(const QTextBlock &block)
{
    return dynamic_cast<ParagraphSpelling *>(block.userData());
}

// A block's length counts its paragraph separator, so a paragraph reading "cat" has length 4 and
// text length 3; every range into the text is bounded by this.
qsizetype textLength(const QTextBlock &block)
{
    return block.length() - 1;
}

} // namespace

// Parented to the edit, so it goes away with it. The block count is kept so that textChanged can
// tell whether a change split or joined paragraphs.
SpellCheckUnderliner::SpellCheckUnderliner(QPlainTextEdit &edit, SpellChecker &checker)
    : QObject(&edit)
    , m_edit(edit)
    , m_checker(checker)
    , m_blockCount(edit.document()->blockCount())
{
    // A single-shot timer of zero interval fires once the event loop has handled what is pending,
    // so each start() asks for one checkSlice on a later turn; starting it again while it is
    // pending restarts it rather than queueing a second call.
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &SpellCheckUnderliner::checkSlice);
    connect(edit.document(), &QTextDocument::contentsChange, this, &SpellCheckUnderliner::textChanged);
    connect(&edit, &QPlainTextEdit::cursorPositionChanged, this, &SpellCheckUnderliner::caretMoved);
    // After the editor has laid the change out, so that the underlines
    // around an edit are drawn with it.
    connect(edit.document(), &QTextDocument::contentsChanged, this, [this] {
        // Only a change that textChanged marked as small is drawn here; std::exchange clears the
        // mark, so later contents changes draw nothing extra.
        if (std::exchange(m_drawnAfterLayout, false))
            showVisibleUnderlines();
    });
    connect(&checker, &SpellChecker::wordAccepted, this, &SpellCheckUnderliner::wordAccepted);
    connect(&checker, &SpellChecker::loaded, this, &SpellCheckUnderliner::dictionaryLoaded);
    // What comes into view is checked and its underlines shown. The editor
    // reports every vertical scroll here, also those that move its scroll bar
    // with the bar's signals blocked, as keeping the caret in view does.
    connect(&edit, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int scrolledBy) {
        // Only a vertical scroll (non-zero dy) changes what is in view; repaint requests with zero
        // dy are ignored.
        if (scrolledBy != 0)
            viewChanged();
    });
    // The edit supplies focus and show events and its viewport supplies paint and resize events;
    // eventFilter tells them apart by the watched object.
    edit.installEventFilter(this);
    edit.viewport()->installEventFilter(this);
    // The first scan starts at the top, and its first slice also checks what is visible.
    scheduleScan(0);
}

// The word is brought up to date before it is read: a word being typed is released and thereby
// checked; any other word is checked by checkBlock with from and to both at the position, which
// checkBlock widens to the word's boundaries. Example: in a paragraph starting at 100 with a flag
// {5, 4}, position 107 gives inBlock 7 and returns position 105, length 4.
std::optional<FlaggedWord> SpellCheckUnderliner::flaggedWordAt(int position)
{
    const QTextBlock block = m_edit.document()->findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    const qsizetype inBlock = position - block.position();
    if (m_typedWord && m_typedWord->selectionStart() <= position && position <= m_typedWord->selectionEnd())
        releaseTypedWord();
    else
        checkBlock(block, inBlock, inBlock, kWordsPerTurn);
    m_idle.start();
    const ParagraphSpelling *spelling = existingSpellingOf(block);
    const WordSpan *word = spelling ? spelling->flaggedAt(inBlock) : nullptr;
    if (!word)
        return std::nullopt;
    return FlaggedWord{block.position() + int(word->start), int(word->length),
                       block.text().mid(word->start, word->length)};
}

// Reports only what is already recorded: nothing is checked here, so unchecked paragraphs
// contribute nothing and flags from before an acceptance are reported as they stand.
QList<FlaggedWord> SpellCheckUnderliner::flaggedWords() const
{
    QList<FlaggedWord> words;
    for (QTextBlock block = m_edit.document()->firstBlock(); block.isValid(); block = block.next()) {
        const ParagraphSpelling *spelling = existingSpellingOf(block);
        if (!spelling || spelling->flagged().empty())
            continue;
        const QString text = block.text();
        for (const WordSpan &word : spelling->flagged())
            words.append({block.position() + int(word.start), int(word.length), text.mid(word.start, word.length)});
    }
    return words;
}

// Clearing m_checking makes textChanged, checkSlice and checkBlock return at once; the user data
// of each block is set to null so no earlier flags or stretches survive.
void SpellCheckUnderliner::removeUnderlines()
{
    m_checking = false;
    m_idle.stop();
    m_typedWord.reset();
    // Checking switched on again looks at the text as it is then.
    for (QTextBlock block = m_edit.document()->firstBlock(); block.isValid(); block = block.next())
        block.setUserData(nullptr);
    m_edit.setExtraSelections({});
}

// Forgets the cached visible range and the drawn state; the next slice recomputes the range,
// checks what it shows and redraws.
void SpellCheckUnderliner::viewChanged()
{
    m_visibleKnown = false;
    m_underlinesDrawn = false;
    m_idle.start();
}

// The filter only watches: every event passes on unchanged. Each paint before the dictionary has
// loaded queues one startLoading call, which returns at once once loading has begun.
bool SpellCheckUnderliner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit.viewport() && event->type() == QEvent::Paint && !m_checker.isLoaded()) {
        // Once the edit is on screen the writer may type: the dictionary is
        // loaded meanwhile, from the next turn on, so the frame is not
        // shared with the loading.
        QMetaObject::invokeMethod(&m_checker, &SpellChecker::startLoading, Qt::QueuedConnection);
    }
    // Leaving the edit ends typing, so the word under the caret is checked and underlined if it is
    // wrong.
    if (watched == &m_edit && event->type() == QEvent::FocusOut)
        releaseTypedWord();
    else if ((watched == &m_edit && event->type() == QEvent::Show)
             || (watched == m_edit.viewport() && event->type() == QEvent::Resize))
        viewChanged();
    return QObject::eventFilter(watched, event);
}

// Handles each contentsChange, where position is a document position and removed and added are
// character counts. Example: typing "x" at 57 gives (57, 0, 1); first and last are the same block,
// the block count stays the same, and with focus and the caret at 58 this counts as typing.
void SpellCheckUnderliner::textChanged(int position, int removed, int added)
{
    if (!m_checking)
        return;
    const QTextDocument &document = *m_edit.document();
    QTextBlock first = document.findBlock(position);
    QTextBlock last = document.findBlock(position + added);
    // Typing puts in or takes out at most a character in one line and leaves
    // the caret right after the change; pasting and the program's own
    // changes do not count.
    const bool typing = m_edit.hasFocus() && first == last && added <= 1
                        && m_edit.textCursor().position() == position + added;
    // Equal end blocks alone do not prove the edit stayed in one paragraph: deleting a paragraph
    // separator also ends in one block, but the block count drops.
    const bool withinParagraph = first == last && document.blockCount() == m_blockCount;
    m_blockCount = document.blockCount();
    m_scanDone = false;
    m_visibleKnown = false;
    m_underlinesDrawn = false;

    const QString text = withinParagraph ? first.text() : QString();
    if (!withinParagraph) {
        // The paragraphs at the ends of the change were split or joined: what
        // was known of them is checked again, and every one between is new.
        first.setUserData(nullptr);
        last.setUserData(nullptr);
    } else if (ParagraphSpelling *spelling = existingSpellingOf(first)) {
        // A change that makes the line a section tag line, or stops it from being one, drops the
        // record so that spellingOf rebuilds it with the new setting; otherwise edited moves the
        // record along. Without a record there is nothing to move, since a new one starts all
        // unchecked.
        const qsizetype at = position - first.position();
        if (isSectionTagLine(text) != spelling->sectionTag)
            first.setUserData(nullptr);
        else
            spelling->edited(at, removed, added, blanksAround(text, at, at + added));
    }
    // The release comes before m_typing is set, because releasing clears m_typing.
    if (!typing)
        releaseTypedWord();
    m_typing = typing;

    // The words around the change are checked before returning, so a typed word is flagged without
    // waiting a turn; a stretch longer than kCheckedAtOnce characters, and whatever the budget
    // does not cover, are left to the scan.
    int budget = kWordsPerTurn;
    if (withinParagraph) {
        const WordSpan stretch = blanksAround(text, position - first.position(),
                                              position + added - first.position());
        if (stretch.length <= kCheckedAtOnce)
            budget -= checkBlock(first, stretch.start, stretch.end(), budget);
    } else {
        // Each end paragraph is checked whole when it is short enough, while the paragraphs
        // between them wait for the scan; when both ends are one block, the second call only goes
        // on where the first stopped.
        for (const QTextBlock &end : {first, last}) {
            if (textLength(end) <= kCheckedAtOnce)
                budget -= checkBlock(end, 0, textLength(end), budget);
        }
    }
    // A small change is drawn as soon as the editor has laid it out; a large
    // one once its visible part has been checked.
    m_drawnAfterLayout = withinParagraph;
    // The scan starts at the first changed paragraph, so paragraphs created by the change are
    // reached early.
    scheduleScan(first.blockNumber());
}

// The typed word is kept while the caret is inside it or at either end, so moving within the word
// or typing at its end does not release it.
void SpellCheckUnderliner::caretMoved()
{
    if (!m_typedWord)
        return;
    const int caret = m_edit.textCursor().position();
    if (m_typedWord->selectionStart() <= caret && caret <= m_typedWord->selectionEnd())
        return;
    releaseTypedWord();
}

// Runs in every underliner that shares the checker. The new count makes each paragraph that has
// flags stale (see checkBlock and needsChecking), and checkSlice runs at once so the visible flags
// of the accepted word go in this turn.
void SpellCheckUnderliner::wordAccepted()
{
    ++m_acceptances;
    m_underlinesDrawn = false;
    scheduleScan(0);
    checkSlice();
}

// Words left unchecked while waiting could be anywhere, so the scan restarts from the top and the
// underlines are redrawn.
void SpellCheckUnderliner::dictionaryLoaded()
{
    m_awaitingDictionary = false;
    m_underlinesDrawn = false;
    scheduleScan(0);
}

// One turn of lazy work. The visible range is checked first with the full budget, then a ring walk
// from m_scanBlock uses what is left. A block that still needs checking stops the walk so the next
// turn resumes there. m_checkedInARow counts blocks in a row that need nothing, and once it
// exceeds the block count every block has been seen done: with three checked blocks the count goes
// 1, 2, 3, 4 and the walk ends.
void SpellCheckUnderliner::checkSlice()
{
    if (!m_checking || m_awaitingDictionary)
        return;
    int budget = kWordsPerTurn - checkVisible(kWordsPerTurn);
    QElapsedTimer clock;
    clock.start();
    const QTextDocument &document = *m_edit.document();
    QTextBlock block = document.findBlockByNumber(m_scanBlock);
    // The stored block number can be past the end once paragraphs have been removed; the walk then
    // restarts at the top.
    if (!block.isValid())
        block = document.firstBlock();
    bool more = false;
    while (!m_scanDone && m_checking && !m_awaitingDictionary) {
        if (needsChecking(block)) {
            if (budget > 0)
                budget -= checkBlock(block, 0, textLength(block), budget);
            // Still unfinished means the budget ran out or the dictionary is awaited; either way
            // the walk stops at this block.
            if (needsChecking(block)) {
                more = true;
                break;
            }
            m_checkedInARow = 0;
        } else if (++m_checkedInARow > document.blockCount()) {
            m_scanDone = true;
            break;
        }
        // Wrapping from the last block to the first is what makes the walk a ring.
        block = block.next().isValid() ? block.next() : document.firstBlock();
        if (clock.elapsed() >= kSliceMilliseconds) {
            more = true;
            break;
        }
    }
    showVisibleUnderlines();
    // While the dictionary is awaited nothing is rescheduled; dictionaryLoaded restarts the scan.
    if (more && m_checking && !m_awaitingDictionary) {
        m_scanBlock = block.blockNumber();
        m_idle.start();
    }
}

// Only the part of each visible paragraph that is in view is checked. Example: a paragraph at 100
// with text length 5000 and a view showing 1200 to 2400 is checked from 1100 to 2300, and the rest
// is left to the scan.
int SpellCheckUnderliner::checkVisible(int budget)
{
    const auto range = visibleRange();
    if (!range)
        return 0;
    int used = 0;
    for (QTextBlock block = m_edit.document()->findBlock(range->first);
         block.isValid() && block.position() <= range->second && used < budget; block = block.next()) {
        if (needsChecking(block))
            used += checkBlock(block, std::max(0, range->first - block.position()),
                               std::min(qsizetype(range->second - block.position()), textLength(block)), budget - used);
    }
    return used;
}

// Replaces all of the edit's extra selections with one per flagged word that meets the visible
// range; the drawn flag makes repeated calls do nothing until something clears it.
void SpellCheckUnderliner::showVisibleUnderlines()
{
    if (m_underlinesDrawn || !m_checking)
        return;
    m_underlinesDrawn = true;
    QList<QTextEdit::ExtraSelection> underlines;
    if (const auto range = visibleRange()) {
        for (QTextBlock block = m_edit.document()->findBlock(range->first);
             block.isValid() && block.position() <= range->second; block = block.next()) {
            const ParagraphSpelling *spelling = existingSpellingOf(block);
            if (!spelling)
                continue;
            for (const WordSpan &word :
                 spelling->flaggedBetween(range->first - block.position(), range->second - block.position())) {
                QTextCursor cursor(m_edit.document());
                cursor.setPosition(block.position() + int(word.start));
                cursor.setPosition(block.position() + int(word.end()), QTextCursor::KeepAnchor);
                underlines.append({cursor, underlineFormat()});
            }
        }
    }
    m_edit.setExtraSelections(underlines);
}

// Widens [from, to) at word boundaries, then repeatedly takes the first unchecked stretch that
// overlaps it and scans at most the remaining budget of words there. Only the scanned part, up to
// scan.end, is marked checked.
int SpellCheckUnderliner::checkBlock(QTextBlock block, qsizetype from, qsizetype to, int budget)
{
    if (!m_checking || !block.isValid())
        return 0;
    ParagraphSpelling &spelling = spellingOf(block);
    if (spelling.acceptances != m_acceptances) {
        // Flags found before a word was accepted may have to go.
        if (!spelling.flagged().empty())
            spelling.markUnchecked({0, textLength(block)});
        // The count is recorded even without flags, because an acceptance can only remove flags
        // and a paragraph without any has nothing to lose.
        spelling.acceptances = m_acceptances;
    }
    if (spelling.isChecked())
        return 0;
    const QString text = block.text();
    from = wordBoundaryBefore(text, from);
    to = wordBoundaryAfter(text, to);
    int checkedWords = 0;
    while (checkedWords < budget) {
        const auto stretch = spelling.uncheckedBetween(from, to);
        if (!stretch)
            break;
        const WordScan scan = spellingWords(text, stretch->start, stretch->end(), budget - checkedWords);
        if (!scan.words.empty() && !m_checker.isLoaded()) {
            // Left unchecked until the dictionary has loaded; nothing waits for it.
            m_checker.startLoading();
            // The stretch stays unchecked, so needsChecking keeps this block pending, and
            // checkSlice stops rescheduling until dictionaryLoaded.
            m_awaitingDictionary = true;
            break;
        }
        if (!scan.words.empty() && !m_checker.isAvailable()) {
            // Without a dictionary the edit stays as it would be without checking.
            m_checking = false;
            m_idle.stop();
            break;
        }
        std::vector<WordSpan> misspelled;
        for (const WordSpan &word : scan.words) {
            const int start = block.position() + int(word.start);
            // The word under a typing caret is neither checked nor flagged, yet it is marked
            // checked with its stretch; releaseTypedWord marks it unchecked again later.
            // m_typedWord keeps the last such word met.
            if (isBeingTyped(start, start + int(word.length))) {
                QTextCursor typed(m_edit.document());
                typed.setPosition(start);
                typed.setPosition(start + int(word.length), QTextCursor::KeepAnchor);
                m_typedWord = typed;
                continue;
            }
            if (!m_checker.isCorrect(text.sliced(word.start, word.length)))
                misspelled.push_back(word);
        }
        // The rest of the stretch past scan.end stays unchecked for the next pass or turn. A
        // change outside the view leaves the drawn underlines as they are.
        if (spelling.checked({stretch->start, scan.end - stretch->start}, misspelled))
            m_underlinesDrawn = m_underlinesDrawn && !isInView(block, *stretch);
        checkedWords += int(scan.words.size());
    }
    return checkedWords;
}

// Follows checkBlock's rule: a stale acceptance count matters only for a paragraph that has flags.
bool SpellCheckUnderliner::needsChecking(const QTextBlock &block) const
{
    const ParagraphSpelling *spelling = existingSpellingOf(block);
    return !spelling || !spelling->isChecked()
           || (spelling->acceptances != m_acceptances && !spelling->flagged().empty());
}

ParagraphSpelling &SpellCheckUnderliner::spellingOf(QTextBlock block)
{
    if (ParagraphSpelling *spelling = existingSpellingOf(block))
        return *spelling;
    // Starts all unchecked and with the current acceptance count, so it is not re-marked at once;
    // the block holds it from here on.
    auto *spelling = new ParagraphSpelling(textLength(block));
    spelling->acceptances = m_acceptances;
    spelling->sectionTag = isSectionTagLine(block.text());
    block.setUserData(spelling);
    return *spelling;
}

// Computed once per change of text or view: the positions under the viewport's top-left and
// bottom-right corners bound what is shown, as a pair of document positions such as (1200, 2400).
const std::optional<std::pair<int, int>> &SpellCheckUnderliner::visibleRange()
{
    if (!m_visibleKnown) {
        m_visibleKnown = true;
        m_visible.reset();
        if (m_edit.isVisible()) {
            const QRect visible = m_edit.viewport()->rect();
            m_visible = std::pair{m_edit.cursorForPosition(visible.topLeft()).position(),
                                  m_edit.cursorForPosition(visible.bottomRight()).position()};
        }
    }
    return m_visible;
}

// Treating an unknown view as in view makes checkBlock clear m_underlinesDrawn, so a changed flag
// is redrawn. The overlap test includes both ends.
bool SpellCheckUnderliner::isInView(const QTextBlock &block, WordSpan stretch)
{
    // Not while the editor has yet to lay out a change.
    if (!m_visibleKnown)
        return true;
    const auto &range = visibleRange();
    return range && block.position() + stretch.start <= range->second
           && block.position() + stretch.end() >= range->first;
}

// True only right after a typing change, and only for a word that the caret is inside or at either
// end of.
bool SpellCheckUnderliner::isBeingTyped(int start, int end) const
{
    if (!m_typing)
        return false;
    const int caret = m_edit.textCursor().position();
    return start <= caret && caret <= end;
}

// The cursor has followed later edits, so its selection end may lie past the paragraph's text: it
// is clamped, and the stretch is widened with blanksAround, marked unchecked and checked at once.
// The timer then draws the result and resumes the scan.
void SpellCheckUnderliner::releaseTypedWord()
{
    m_typing = false;
    if (!m_typedWord)
        return;
    const QTextCursor word = *m_typedWord;
    m_typedWord.reset();
    QTextBlock block = m_edit.document()->findBlock(word.selectionStart());
    if (!m_checking || !block.isValid())
        return;
    const qsizetype start = word.selectionStart() - block.position();
    const qsizetype end = std::min(qsizetype(word.selectionEnd() - block.position()), textLength(block));
    const WordSpan stretch = blanksAround(block.text(), start, std::max(start, end));
    spellingOf(block).markUnchecked(stretch);
    checkBlock(block, stretch.start, stretch.end(), kWordsPerTurn);
    m_idle.start();
}

// Resetting the count starts a fresh ring walk; the timer is started only while checking is on.
void SpellCheckUnderliner::scheduleScan(int fromBlock)
{
    m_scanBlock = fromBlock;
    m_checkedInARow = 0;
    m_scanDone = false;
    if (m_checking)
        m_idle.start();
}

} // namespace platform
