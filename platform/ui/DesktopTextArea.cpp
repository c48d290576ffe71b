#include "platform/ui/DesktopTextArea.h"

#include "platform/base/LineEnding.h"
#include "platform/spelling/SpellCheckUnderliner.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/spelling/SpellingMenu.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/SpacedPlainTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The document separates paragraphs with U+2029 and soft line breaks with
// U+2028; both are line endings of the text.
bool isDocumentLineBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

QString toPlatformLineEndings(const QString &documentText)
{
    QString text;
    text.reserve(documentText.size());
    for (const QChar c : documentText) {
        if (isDocumentLineBreak(c))
            text += kLineEnding;
        else
            text += c;
    }
    return text;
}

QString toDocumentLineEndings(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

SpacedPlainTextLayout &spacedLayout(const QTextDocument &document)
{
    return *static_cast<SpacedPlainTextLayout *>(document.documentLayout());
}

} // namespace

DesktopTextArea::DesktopTextArea(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *document = new QTextDocument(this);
    document->setDocumentLayout(new SpacedPlainTextLayout(document));
    setDocument(document);
    // The editor hands its font to its document only when the font changes;
    // one inherited from the container at birth must be handed over here.
    document->setDefaultFont(font());

    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The selection is not shown while the area lacks the focus.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::Text));
    setPalette(palette);

    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &DesktopTextArea::notifyIfSelectionChanged);
    connect(this, &QPlainTextEdit::selectionChanged, this, &DesktopTextArea::notifyIfSelectionChanged);
    connect(this, &QPlainTextEdit::updateRequest, this, &DesktopTextArea::repaintRoomWithItsLine);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_pointerMovesCaret)
            emit caretMovedByKeysOrProgram(this);
    });
}

DesktopTextArea::~DesktopTextArea()
{
    // Gone before the base classes take the focus away while they are torn
    // down, so no check runs on a half-destroyed area.
    delete m_spelling;
}

QString DesktopTextArea::Text() const
{
    return toPlatformLineEndings(document()->toRawText());
}

void DesktopTextArea::SetText(const QString &text)
{
    m_replacingText = true;
    // Like any programmatic replacement of the whole text this starts a new
    // undo history; not recording the replacement keeps long lyrics fast.
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(toDocumentLineEndings(text));
    document()->setUndoRedoEnabled(true);
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    // With the caret at the end, the view shows the end of the text. Only
    // bringing the caret's line into view could stop a line short of the end
    // of the scroll range, depending on how the line height divides the view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_replacingText = false;
    notifyIfSelectionChanged();
}

QString DesktopTextArea::SelectedText() const
{
    return toPlatformLineEndings(textCursor().selectedText());
}

int DesktopTextArea::SelectionStart() const
{
    return toTextPosition(textCursor().selectionStart());
}

int DesktopTextArea::SelectionLength() const
{
    const QTextCursor cursor = textCursor();
    return toTextPosition(cursor.selectionEnd()) - toTextPosition(cursor.selectionStart());
}

void DesktopTextArea::SetSelectionStart(int start)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(toDocumentPosition(start));
    setTextCursor(cursor);
}

void DesktopTextArea::SetSelectionLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = SelectionStart();
    cursor.setPosition(toDocumentPosition(start));
    cursor.setPosition(toDocumentPosition(start + std::max(0, length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void DesktopTextArea::keyPressEvent(QKeyEvent *event)
{
    // Tab moves the focus where another control takes it, and types nothing
    // where none does.
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tabKey && !event->modifiers().testFlag(Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool DesktopTextArea::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const QScopedValueRollback pointer(m_pointerMovesCaret, true);
        // The editor would take a press in the room above a line for the
        // start of that line; it belongs to the line like its text does.
        auto &mouse = static_cast<QMouseEvent &>(*event);
        const QPointF onText = ontoLineText(mouse.position());
        if (onText == mouse.position())
            return QPlainTextEdit::viewportEvent(event);
        QMouseEvent moved(mouse.type(), onText, mouse.scenePosition() + (onText - mouse.position()),
                          mouse.globalPosition() + (onText - mouse.position()), mouse.button(), mouse.buttons(),
                          mouse.modifiers(), mouse.pointingDevice());
        moved.setTimestamp(mouse.timestamp());
        const bool handled = QPlainTextEdit::viewportEvent(&moved);
        event->setAccepted(moved.isAccepted());
        return handled;
    }
    default:
        break;
    }
    return QPlainTextEdit::viewportEvent(event);
}

QPointF DesktopTextArea::ontoLineText(QPointF point) const
{
    qreal top = contentOffset().y();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && top <= point.y(); block = block.next()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && point.y() < bottom) {
            const QTextLayout &layout = *block.layout();
            for (int i = 0; i < layout.lineCount(); ++i) {
                const qreal textTop = top + layout.lineAt(i).y();
                if (point.y() < textTop)
                    return {point.x(), textTop};
                if (point.y() < textTop + layout.lineAt(i).height())
                    break;
            }
            return point;
        }
        top = bottom;
    }
    return point;
}

qreal DesktopTextArea::lineTopWithRoom(qreal y) const
{
    qreal top = contentOffset().y();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && top <= y; block = block.next()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && y < bottom) {
            const QTextLayout &layout = *block.layout();
            qreal lineTop = top;
            for (int i = 0; i < layout.lineCount(); ++i) {
                const qreal lineBottom = top + layout.lineAt(i).y() + layout.lineAt(i).height();
                if (y < lineBottom)
                    return lineTop;
                lineTop = lineBottom;
            }
            return y;
        }
        top = bottom;
    }
    return y;
}

// The editor redraws a changed line only as tall as its text, give or take a
// pixel, so the room above it would go on showing the line's old selection.
// Below the top line of the redrawn part the rooms lie inside it already.
void DesktopTextArea::repaintRoomWithItsLine(const QRect &rect, int scrolledBy)
{
    if (scrolledBy != 0 || LineSpacing() <= 1.0)
        return;
    const int top = int(std::floor(lineTopWithRoom(rect.top())));
    if (top < rect.top())
        viewport()->update(QRect(rect.left(), top, rect.width(), rect.top() - top));
}

void DesktopTextArea::paintEvent(QPaintEvent *event)
{
    paintSelectedRoom(event->rect());
    QPlainTextEdit::paintEvent(event);
}

// The editor highlights a selected line only as tall as its text. The room
// above the line takes the same highlight, so that a selection over several
// lines reads as one band: the line's selection is drawn again, raised by the
// room and clipped to it, which gives the room exactly the line's selected
// extent, whatever the direction of the text.
void DesktopTextArea::paintSelectedRoom(const QRect &dirty)
{
    if (LineSpacing() <= 1.0)
        return;
    QList<QAbstractTextDocumentLayout::Selection> highlighted;
    for (const auto &selection : getPaintContext().selections) {
        const QBrush background = selection.format.background();
        if (selection.cursor.hasSelection() && background.style() != Qt::NoBrush && background.color().alpha() > 0)
            highlighted.append(selection);
    }
    if (highlighted.isEmpty())
        return;

    QPainter painter(viewport());
    painter.setPen(Qt::NoPen);
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() <= dirty.bottom();
         block = block.next()) {
        const qreal height = blockBoundingRect(block).height();
        QList<QTextLayout::FormatRange> ranges;
        for (const auto &selection : std::as_const(highlighted)) {
            const int start = std::max(selection.cursor.selectionStart() - block.position(), 0);
            const int end = std::min(selection.cursor.selectionEnd() - block.position(), block.length());
            if (block.isVisible() && start < end) {
                QTextCharFormat background;
                background.setBackground(selection.format.background());
                ranges.append({start, end - start, background});
            }
        }
        const QTextLayout &layout = *block.layout();
        qreal roomTop = 0;
        for (int i = 0; i < layout.lineCount() && !ranges.isEmpty(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const qreal roomHeight = line.y() - roomTop;
            const QRectF room = QRectF(0, offset.y() + roomTop, viewport()->width(), roomHeight).intersected(dirty);
            roomTop = line.y() + line.height();
            if (room.isEmpty())
                continue;
            painter.setClipRect(room);
            // A room taller than the line takes several raised copies.
            for (qreal raise = roomHeight; raise > 0; raise -= line.height())
                layout.draw(&painter, offset - QPointF(0, raise), ranges, room);
        }
        offset.ry() += height;
    }
}

void DesktopTextArea::SetTextColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, color);
    setPalette(palette);
}

void DesktopTextArea::SetBackgroundColor(const QColor &color)
{
    setPaletteColor(*this, QPalette::Base, color);
}

void DesktopTextArea::SetLineSpacing(double spacing)
{
    spacedLayout(*document()).setSpacing(spacing);
}

double DesktopTextArea::LineSpacing() const
{
    return spacedLayout(*document()).spacing();
}

void DesktopTextArea::SetAllowSpellChecking(bool allow)
{
    if (allow == AllowSpellChecking())
        return;
    if (allow) {
        m_spelling = new SpellCheckUnderliner(*this, SpellChecker::shared());
    } else {
        m_spelling->removeUnderlines();
        delete m_spelling;
        m_spelling = nullptr;
    }
}

QMenu *DesktopTextArea::createContextMenu(const QPoint &position)
{
    QMenu *menu = createStandardContextMenu(position);
    if (m_spelling) {
        if (const auto word = m_spelling->flaggedWordAt(cursorForPosition(ontoLineText(position).toPoint()).position()))
            addSpellingActions(*menu, *this, *word, SpellChecker::shared());
    }
    return menu;
}

void DesktopTextArea::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

int DesktopTextArea::toTextPosition(int documentPosition) const
{
    if (kLineEnding.size() == 1)
        return documentPosition;
    const QString raw = document()->toRawText().left(documentPosition);
    const auto breaks = std::count_if(raw.cbegin(), raw.cend(), isDocumentLineBreak);
    return documentPosition + int(breaks) * int(kLineEnding.size() - 1);
}

int DesktopTextArea::toDocumentPosition(int textPosition) const
{
    const int last = document()->characterCount() - 1;
    if (kLineEnding.size() == 1)
        return std::clamp(textPosition, 0, last);
    // Walk the document, counting each line break as the ending's length.
    const QString raw = document()->toRawText();
    int text = 0;
    int position = 0;
    while (position < last && text < textPosition) {
        text += isDocumentLineBreak(raw.at(position)) ? int(kLineEnding.size()) : 1;
        ++position;
    }
    return position;
}

void DesktopTextArea::notifyIfSelectionChanged()
{
    if (m_replacingText)
        return;
    const int start = SelectionStart();
    const int length = SelectionLength();
    if (start == m_notifiedStart && length == m_notifiedLength)
        return;
    m_notifiedStart = start;
    m_notifiedLength = length;
    emit SelectionChanged(this);
}

} // namespace platform
