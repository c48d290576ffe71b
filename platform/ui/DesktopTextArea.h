#pragma once

#include <QColor>
#include <QString>
#include <QPlainTextEdit>

class QMenu;

namespace platform {

class SpellCheckUnderliner;

// A multi-line plain-text area. Its text uses the platform line ending
// between lines, and selection positions and lengths count characters of
// that same text, so Text().mid(SelectionStart(), SelectionLength()) is
// SelectedText(). The Tab key never types a tab. SelectionChanged fires
// whenever the selection or the caret position really changes, whether the
// writer or the program moved it.
class DesktopTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit DesktopTextArea(QWidget *parent = nullptr);
    ~DesktopTextArea() override;

    QString Text() const;
    // Replaces the whole text and starts a new undo history; the caret ends
    // after the last character with nothing selected, and the view scrolls to the end.
    void SetText(const QString &text);

    QString SelectedText() const;
    int SelectionStart() const;
    int SelectionLength() const;
    // Moves the caret to the position (clamped to the text), selecting nothing.
    void SetSelectionStart(int start);
    // Selects that many characters from the selection start (clamped).
    void SetSelectionLength(int length);

    void SetFocus() { setFocus(Qt::OtherFocusReason); }

    void SetTextColor(const QColor &color);
    void SetBackgroundColor(const QColor &color);
    // Line spacing as a multiple of the font's line height (1.0 is single).
    void SetLineSpacing(double spacing);
    double LineSpacing() const;

    // Misspelled words are underlined and the context menu offers the
    // spelling actions for them; off until switched on.
    void SetAllowSpellChecking(bool allow);
    bool AllowSpellChecking() const { return m_spelling != nullptr; }
    // The context menu for that viewport position, as a right-click there
    // shows it; the caller owns it.
    QMenu *createContextMenu(const QPoint &position);

signals:
    void SelectionChanged(platform::DesktopTextArea *sender);
    // The caret moved by typing, the keys or the program; not when the
    // pointer put it where the writer pointed, which they see already.
    void caretMovedByKeysOrProgram(platform::DesktopTextArea *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A point in the room that the line spacing adds above a line, moved
    // down onto that line's text; any other point as it is.
    QPointF ontoLineText(QPointF point) const;
    // The top of the room above the line that the viewport height y falls
    // in; y itself where no line is.
    qreal lineTopWithRoom(qreal y) const;
    void repaintRoomWithItsLine(const QRect &rect, int scrolledBy);
    void paintSelectedRoom(const QRect &dirty);
    int toTextPosition(int documentPosition) const;
    int toDocumentPosition(int textPosition) const;
    void notifyIfSelectionChanged();

    int m_notifiedStart = 0;
    int m_notifiedLength = 0;
    bool m_replacingText = false;
    bool m_pointerMovesCaret = false;
    SpellCheckUnderliner *m_spelling = nullptr;
};

} // namespace platform
