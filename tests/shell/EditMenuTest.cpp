/*
 * Runs the main menu bar's Edit items against each of the three Qt text controls. The fixture
 * builds a shown, active window whose text control has the focus, and clears the clipboard. The
 * helpers read and set text, selection and read-only state by casting to the concrete class.
 * enabledEditItems() mimics the menu opening and reads back which items are enabled, while
 * choose() triggers an item. Further tests cover focus on the bar itself and on a second window.
 */
#include "shell/MainMenuBar.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The order here is the order of the names enabledEditItems() returns, so expected lists in the
// cases follow it.
const char *const kEditItems[] = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};

// One kind of text control, reached through the few operations the tests need.
struct TextControlKind {
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
};

// The name becomes the suffix of each parameterised test's name. make() parents the new control to
// the given widget, so the window deletes it.
const TextControlKind kKinds[] = {
    {"QLineEdit", [](QWidget *parent) { return new QLineEdit(parent); }},
    {"QPlainTextEdit", [](QWidget *parent) { return new QPlainTextEdit(parent); }},
    {"QTextEdit", [](QWidget *parent) { return new QTextEdit(parent); }},
};

// The helpers dispatch on the three kinds in kKinds; the final cast is reached only for a
// QTextEdit.
QString textOf(QWidget *control)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        return plain->toPlainText();
    return qobject_cast<QTextEdit *>(control)->toPlainText();
}

QString selectionOf(QWidget *control)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line->selectedText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        return plain->textCursor().selectedText();
    return qobject_cast<QTextEdit *>(control)->textCursor().selectedText();
}

// Replaces the text (which forgets the undo history) and selects
// [start, start + length).
void setText(QWidget *control, const QString &text, int start, int length)
{
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        line->setText(text);
        line->setSelection(start, length);
        return;
    }
    // The generic lambda serves both edit classes, which share setPlainText and the cursor calls.
    // With start 0 and length 4 on "hold on", the anchor stays at 0 and the position moves to 4,
    // selecting "hold".
    auto select = [&](auto *edit) {
        edit->setPlainText(text);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    };
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        select(plain);
    else
        select(qobject_cast<QTextEdit *>(control));
}

void setReadOnly(QWidget *control, bool readOnly)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setReadOnly(readOnly);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setReadOnly(readOnly);
    else
        qobject_cast<QTextEdit *>(control)->setReadOnly(readOnly);
}

// A window holding one text control and a button, the bar, and the focus on
// the text control.
class EditMenuFixture {
public:
    // window is declared before control and button, so it is already constructed when
    // kind.make(&window) and the button's constructor take its address.
    explicit EditMenuFixture(const TextControlKind &kind)
        : control(kind.make(&window))
        , button(new QPushButton(QStringLiteral("Other"), &window))
    {
        button->move(0, 100);
        window.show();
        // QApplication::focusWidget only reports the control once its window is active, as the
        // tests assert.
        QApplication::setActiveWindow(&window);
        control->setFocus();
        // A cleared clipboard keeps Paste disabled unless a case puts text there.
        QGuiApplication::clipboard()->clear();
    }

    QStringList enabledEditItems()
    {
        // What Qt does when the menu opens.
        Q_EMIT bar.item(QStringLiteral("EditMenu"))->menu()->aboutToShow();
        QStringList enabled;
        for (const char *name : kEditItems) {
            // mid(4) drops the "Edit" prefix, so "EditSelectAll" is listed as "SelectAll".
            if (bar.item(QLatin1String(name))->isEnabled())
                enabled << QLatin1String(name).mid(4);
        }
        return enabled;
    }

    void choose(const char *item) { bar.item(QLatin1String(item))->trigger(); }

    QWidget window;
    QWidget *control;
    QPushButton *button;
    // bar has no parent, so it is not tied to the window and acts on whichever control holds the
    // focus.
    MainMenuBar bar;
};

} // namespace

class EditMenu : public ::testing::TestWithParam<TextControlKind> {};

INSTANTIATE_TEST_SUITE_P(TextControls, EditMenu, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(EditMenu, ItemsAreEnabledFromTheFocusedControlWhenTheMenuOpens)
{
    struct Case {
        const char *state;
        QString text;
        int selectionStart, selectionLength;
        bool readOnly;
        QString clipboard;
        QStringList enabled;
    };
    const Case cases[] = {
        {"empty", "", 0, 0, false, "", {}},
        {"empty, clipboard holds text", "", 0, 0, false, "chorus", {"Paste"}},
        {"text, caret only", "hold on", 2, 0, false, "", {"SelectAll"}},
        {"text, selection", "hold on", 0, 4, false, "", {"Cut", "Copy", "Clear", "SelectAll"}},
        {"read-only, selection, clipboard", "hold on", 0, 4, true, "chorus", {"Copy", "SelectAll"}},
    };

    EditMenuFixture fixture(GetParam());
    ASSERT_EQ(QApplication::focusWidget(), fixture.control);
    // All cases share one fixture and run in order; each one resets the read-only state, text,
    // selection and clipboard, so they do not depend on one another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        setReadOnly(fixture.control, c.readOnly);
        // setText comes after setReadOnly and still changes the text, because programmatic edits
        // bypass read-only. It also clears the undo history, which is why Undo is never enabled in
        // the cases above.
        setText(fixture.control, c.text, c.selectionStart, c.selectionLength);
        QGuiApplication::clipboard()->setText(c.clipboard);
        EXPECT_EQ(fixture.enabledEditItems(), c.enabled);
    }

    setReadOnly(fixture.control, false);
    setText(fixture.control, QStringLiteral("hold"), 4, 0);
    QGuiApplication::clipboard()->clear();
    // Typing at the caret after "hold" builds undo history, so Undo turns on. With no selection
    // and an empty clipboard, only SelectAll joins it.
    QTest::keyClicks(fixture.control, QStringLiteral(" on"));
    EXPECT_EQ(fixture.enabledEditItems(), (QStringList{"Undo", "SelectAll"})) << "after typing";

    // With a push button focused there is no text control to act on, so every Edit item is
    // disabled.
    fixture.button->setFocus();
    EXPECT_EQ(fixture.enabledEditItems(), QStringList{}) << "focus on a button";
}

TEST_P(EditMenu, ItemsActOnTheFocusedControl)
{
    struct Case {
        const char *item;
        bool readOnly;
        QString clipboardBefore;
        QString textAfter, clipboardAfter, selectionAfter;
    };
    // Each case starts from "hold on" with "hold" selected.
    const Case cases[] = {
        {"EditCut", false, "", " on", "hold", ""},
        {"EditCopy", false, "", "hold on", "hold", "hold"},
        {"EditPaste", false, "keep", "keep on", "keep", ""},
        {"EditClear", false, "keep", " on", "keep", ""},
        {"EditSelectAll", false, "", "hold on", "", "hold on"},
        {"EditCut", true, "", "hold on", "", "hold"},
        {"EditPaste", true, "keep", "hold on", "keep", "hold"},
        {"EditClear", true, "", "hold on", "", "hold"},
    };

    EditMenuFixture fixture(GetParam());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.readOnly ? " read-only" : ""));
        setReadOnly(fixture.control, c.readOnly);
        // Every case starts from the same text and selection, whatever the previous case did.
        setText(fixture.control, QStringLiteral("hold on"), 0, 4);
        QGuiApplication::clipboard()->setText(c.clipboardBefore);

        fixture.choose(c.item);

        EXPECT_EQ(textOf(fixture.control), c.textAfter);
        // In read-only cases the text, clipboard and selection are unchanged. Clear never touches
        // the clipboard, so "keep" survives it.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboardAfter);
        EXPECT_EQ(selectionOf(fixture.control), c.selectionAfter);
    }
}

TEST_P(EditMenu, UndoTakesBackTheLastTyping)
{
    EditMenuFixture fixture(GetParam());
    setText(fixture.control, QStringLiteral("hold"), 4, 0);
    // Typing here creates the undo step; setText just above cleared any earlier history.
    QTest::keyClicks(fixture.control, QStringLiteral(" on"));
    ASSERT_EQ(textOf(fixture.control), QStringLiteral("hold on"));

    fixture.choose("EditUndo");
    EXPECT_EQ(textOf(fixture.control), QStringLiteral("hold"));

    // Nothing left to undo: choosing it again changes nothing.
    fixture.choose("EditUndo");
    EXPECT_EQ(textOf(fixture.control), QStringLiteral("hold"));
}

TEST(EditMenuTarget, KeepsTheTextControlWhileTheMenuBarHasTheKeyboard)
{
    QWidget window;
    auto *area = new QPlainTextEdit(QStringLiteral("bridge"), &window);
    auto *bar = new MainMenuBar(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    area->setFocus();
    area->selectAll();

    // Working the menus with the keyboard (Alt, then the arrows) moves the
    // focus to the bar; a text area keeps its selection meanwhile.
    bar->setFocus(Qt::MenuBarFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    QGuiApplication::clipboard()->clear();

    bar->item(QStringLiteral("EditCopy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bridge"));
}

TEST(EditMenuWindows, CommandsStayWithTheBarsOwnWindow)
{
    QMainWindow main;
    auto *bar = new MainMenuBar;
    main.setMenuBar(bar);
    auto *lyrics = new QPlainTextEdit(&main);
    main.setCentralWidget(lyrics);
    lyrics->setPlainText(QStringLiteral("verse one"));
    // Nothing in the main window holds the focus when it becomes active again.
    lyrics->setFocusPolicy(Qt::NoFocus);
    main.show();

    QWidget other;
    auto *terms = new QPlainTextEdit(&other);
    terms->setPlainText(QStringLiteral("license terms"));
    other.show();
    QApplication::setActiveWindow(&other);
    terms->setFocus();
    terms->selectAll();

    // Activating the main window must not leave Clear aimed at the selected terms in the other
    // window.
    QApplication::setActiveWindow(&main);
    bar->item(QStringLiteral("EditClear"))->trigger();

    EXPECT_EQ(terms->toPlainText(), QStringLiteral("license terms"));
    EXPECT_EQ(lyrics->toPlainText(), QStringLiteral("verse one"));
}
