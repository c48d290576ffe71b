#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The standard Edit-menu commands on a text control.
enum class TextEditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

// The text control that the Edit menu works on: the widget of the bar's
// window that last had the keyboard focus, not counting menus and the menu
// bar, which take the focus while they are worked with the keyboard. Single- and multi-line text
// controls (QLineEdit, QTextEdit, QPlainTextEdit) take part; any other widget,
// or none, makes every command unavailable.
class EditTarget : public QObject {
    Q_OBJECT
public:
    explicit EditTarget(QObject *parent = nullptr);

    // Whether the command would do something on the control now: Undo needs
    // something to undo, Cut and Delete an editable selection, Copy a
    // selection, Paste an editable control and text on the clipboard, and
    // Select All some text.
    bool canPerform(TextEditCommand command) const;

    // Carries the command out when canPerform allows it; otherwise nothing.
    void perform(TextEditCommand command);

private:
    void follow(QWidget *focused);

    QPointer<QWidget> m_widget;
};
