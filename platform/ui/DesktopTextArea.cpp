#include "platform/ui/DesktopTextArea.h"

#include "platform/LineEnding.h"
#include "platform/ui/Appearance.h"

#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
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

// Plain-text layout in which every line, wrapped or not, takes the line
// spacing's multiple of its height, the added room above the line's text.
// The room goes above because the editor starts a view that begins inside a
// paragraph at the bottom of the line above: so every view starts at a line's
// room, as one that begins at a paragraph does. The editor asks for a
// paragraph's bounds before it paints, hit-tests or measures the paragraph,
// so that is where its lines are placed. The plain-text layout keeps long
// lyrics fast where the rich-text one, which knows line heights, would not.
class SpacedPlainTextLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    double spacing() const { return m_spacing; }

    void setSpacing(double spacing)
    {
        m_spacing = spacing;
        // The editor fits its scroll bar to the new heights on this signal.
        emit documentSizeChanged(documentSize());
        requestUpdate();
    }

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (!block.isVisible())
            return rect;
        QTextLayout &layout = *block.layout();
        qreal top = 0;
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            // Whole pixels keep the lines evenly spaced on screen.
            const qreal height = std::round(line.height() * m_spacing);
            line.setPosition(QPointF(line.x(), top + height - line.height()));
            top += height;
        }
        const bool lastBlock = !block.next().isValid();
        rect.setHeight(top + (lastBlock ? document()->documentMargin() : 0));
        return rect;
    }

private:
    double m_spacing = 1.0;
};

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
    ensureCursorVisible();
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
