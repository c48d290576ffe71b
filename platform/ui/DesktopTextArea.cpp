#include "platform/ui/DesktopTextArea.h"

#include "platform/LineEnding.h"
#include "platform/SpellChecker.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/SpellCheckUnderliner.h"
#include "platform/ui/SpellingMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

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

// Plain-text layout with extra room under each paragraph. Lyrics are one
// line per paragraph, so this spaces their lines; the plain-text layout keeps
// long lyrics fast where a rich-text layout would not.
class SpacedPlainTextLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    double spacing = 1.0;

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (block.isVisible())
            rect.setHeight(rect.height() * spacing);
        return rect;
    }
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
    spacedLayout(*document()).spacing = spacing;
    viewport()->update();
}

double DesktopTextArea::LineSpacing() const
{
    return spacedLayout(*document()).spacing;
}

void DesktopTextArea::SetAllowSpellChecking(bool allow)
{
    if (allow == AllowSpellChecking())
        return;
    if (allow) {
        m_spelling = new SpellCheckUnderliner(*this, SpellChecker::Shared());
    } else {
        m_spelling->RemoveUnderlines();
        delete m_spelling;
        m_spelling = nullptr;
    }
}

QMenu *DesktopTextArea::CreateContextMenu(const QPoint &position)
{
    QMenu *menu = createStandardContextMenu(position);
    if (m_spelling) {
        if (const auto word = m_spelling->FlaggedWordAt(cursorForPosition(position).position()))
            addSpellingActions(*menu, *this, *word, SpellChecker::Shared());
    }
    return menu;
}

void DesktopTextArea::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = CreateContextMenu(event->pos());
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
