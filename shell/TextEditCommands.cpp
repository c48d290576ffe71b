/*
 * Decides which Edit-menu commands apply to the text control that last held the focus, and carries
 * them out. EditTarget follows that control through the application's focusChanged signal. It
 * skips menus, and when its parent is a widget that is not itself a window, it also skips widgets
 * of other windows. canPerform and perform each resolve the followed widget by trying QLineEdit,
 * then QTextEdit, then QPlainTextEdit. The line edit has its own availability rules, while the two
 * document-based controls share a template. perform checks canPerform first, so a command never
 * runs on a control where it would do nothing.
 */
#include "shell/TextEditCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool lineEditCan(const QLineEdit &edit, TextEditCommand command)
{
    const bool editable = !edit.isReadOnly();
    // Hidden text (passwords) never leaves the control.
    const bool selectionLeaves = edit.hasSelectedText() && edit.echoMode() == QLineEdit::Normal;
    switch (command) {
    case TextEditCommand::Undo:
        return editable && edit.isUndoAvailable();
    case TextEditCommand::Cut:
        return editable && selectionLeaves;
    case TextEditCommand::Copy:
        return selectionLeaves;
    case TextEditCommand::Paste:
        // Only plain text counts here: a clipboard holding other data, or empty text, disables
        // Paste.
        return editable && !QGuiApplication::clipboard()->text().isEmpty();
    // Delete keeps the text inside the control, so unlike Cut and Copy it is allowed on a
    // selection in hidden-text mode.
    case TextEditCommand::Delete:
        return editable && edit.hasSelectedText();
    case TextEditCommand::SelectAll:
        return !edit.text().isEmpty();
    }
    // Reached only when the command holds a value outside the enum's named ones.
    return false;
}

// QTextEdit and QPlainTextEdit share these operations without a common base.
template <typename Edit>
bool textEditCan(const Edit &edit, TextEditCommand command)
{
    const bool editable = !edit.isReadOnly();
    const bool hasSelection = edit.textCursor().hasSelection();
    switch (command) {
    case TextEditCommand::Undo:
        // Undo needs undo/redo switched on for the control as well as a step on its document's
        // undo stack.
        return editable && edit.isUndoRedoEnabled() && edit.document()->isUndoAvailable();
    case TextEditCommand::Cut:
    case TextEditCommand::Delete:
        return editable && hasSelection;
    case TextEditCommand::Copy:
        return hasSelection;
    case TextEditCommand::Paste:
        // canPaste lets the control judge the clipboard itself, where the line edit looks only for
        // non-empty text.
        return editable && edit.canPaste();
    case TextEditCommand::SelectAll:
        return !edit.document()->isEmpty();
    }
    return false;
}

void deleteSelection(QLineEdit &edit)
{
    // QLineEdit::del removes the selection, or the character after the cursor when there is none;
    // perform's canPerform check keeps it to the first case.
    edit.del();
}

template <typename Edit>
void deleteSelection(Edit &edit)
{
    // The cursor is a copy: removing its selection edits the document, and setting it back moves
    // the control's caret to where the removal left it.
    QTextCursor cursor = edit.textCursor();
    cursor.removeSelectedText();
    edit.setTextCursor(cursor);
}

// All three kinds of control name these operations alike.
template <typename Edit>
void carryOut(Edit &edit, TextEditCommand command)
{
    switch (command) {
    case TextEditCommand::Undo: edit.undo(); break;
    case TextEditCommand::Cut: edit.cut(); break;
    case TextEditCommand::Copy: edit.copy(); break;
    case TextEditCommand::Paste: edit.paste(); break;
    case TextEditCommand::Delete: deleteSelection(edit); break;
    case TextEditCommand::SelectAll: edit.selectAll(); break;
    }
}

bool isMenu(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget);
}

} // namespace

EditTarget::EditTarget(QObject *parent)
    : QObject(parent)
{
    // Starting from the current focus lets the commands work before the focus first changes.
    follow(QApplication::focusWidget());
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { follow(now); });
}

void EditTarget::follow(QWidget *focused)
{
    // Losing the focus to no widget (another application became active)
    // keeps the target, as the control gets the focus back on return.
    if (!focused || isMenu(focused))
        return;
    // A bar installed in a window edits that window only: the focus in
    // another window (the license terms, say) is not its to cut or delete.
    const auto *bar = qobject_cast<const QWidget *>(parent());
    // A parent that is its own top-level window fails the first test, so for it any focused widget
    // is followed.
    if (bar && bar->window() != bar && focused->window() != bar->window())
        return;
    m_widget = focused;
}

bool EditTarget::canPerform(TextEditCommand command) const
{
    // A destroyed widget leaves the QPointer null, and every cast then fails, so all commands
    // report unavailable.
    if (const auto *line = qobject_cast<const QLineEdit *>(m_widget.data()))
        return lineEditCan(*line, command);
    if (const auto *text = qobject_cast<const QTextEdit *>(m_widget.data()))
        return textEditCan(*text, command);
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(m_widget.data()))
        return textEditCan(*plain, command);
    return false;
}

void EditTarget::perform(TextEditCommand command)
{
    if (!canPerform(command))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(m_widget.data()))
        carryOut(*line, command);
    else if (auto *text = qobject_cast<QTextEdit *>(m_widget.data()))
        carryOut(*text, command);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_widget.data()))
        carryOut(*plain, command);
}
