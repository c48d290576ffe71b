#include "platform/screen/DesignedContentArea.h"
#include "platform/screen/WheelRun.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopPopupMenu.h"

#include "Wheel.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

const QSize kDesign(400, 800);

// Controls the wheel changes, in the content of an area, each able to read
// its value.
struct WheelTaker {
    const char *what;
    std::function<QWidget *(QWidget &content)> make;
    std::function<int(const QWidget &)> value;
};

const WheelTaker kSpinBox{"spin box",
                          [](QWidget &content) {
                              auto *box = new QSpinBox(&content);
                              box->setRange(0, 100);
                              box->setValue(50);
                              return box;
                          },
                          [](const QWidget &box) { return static_cast<const QSpinBox &>(box).value(); }};

const WheelTaker kPopupMenu{"pop-up menu",
                            [](QWidget &content) {
                                auto *popup = new platform::DesktopPopupMenu(&content);
                                for (const char *row : {"Folk", "Pop", "Soul", "Swing"})
                                    popup->AddRow(QString::fromLatin1(row));
                                popup->SetSelectedRowIndex(1);
                                return popup;
                            },
                            [](const QWidget &popup) {
                                return static_cast<const platform::DesktopPopupMenu &>(popup).SelectedRowIndex();
                            }};

// An area whose content scrolls down (it shows half of the design), with a
// text field at its top, where the writer typed last and which the window
// gave the focus when it opened.
struct ScrollingArea {
    ScrollingArea()
    {
        elsewhere->setGeometry(20, 20, 170, 28);
        area.resize(kDesign.width(), kDesign.height() / 2);
    }

    void show()
    {
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        ASSERT_TRUE(elsewhere->hasFocus());
    }

    // The wheel's notches over the point of the content, as it is now.
    void turnWheelOver(const QWidget &widget, QPoint at, int notches, quint64 time = 0)
    {
        turnWheel(area, widget.mapTo(&area, at), notches, time);
    }

    int contentAt() const { return area.verticalScrollBar()->value(); }
    int notch() const { return QApplication::wheelScrollLines() * area.verticalScrollBar()->singleStep(); }

    platform::DesignedContentArea area{kDesign};
    QLineEdit *elsewhere = new QLineEdit(area.content());
};

// What puts the focus in a control.
enum class Focus { Elsewhere, ClickedInto, TabbedInto };

// A control that the wheel would change takes it, while the content
// scrolls, only once the writer has clicked into it, or moved the focus to
// it with the keys, which scrolls it into view; elsewhere the notch scrolls
// the content. Where nothing scrolls, the control takes the wheel as it
// always has.
TEST(ContentWheel, AControlTakesTheWheelOnlyOnceClickedIntoWhileTheContentScrolls)
{
    const struct {
        const WheelTaker &control;
        Focus focus;
        bool contentScrolls;
        bool controlTakesIt;
    } cases[] = {
        {kSpinBox, Focus::Elsewhere, true, false},
        {kSpinBox, Focus::ClickedInto, true, true},
        {kSpinBox, Focus::TabbedInto, true, true},
        {kSpinBox, Focus::Elsewhere, false, true},
        {kPopupMenu, Focus::Elsewhere, true, false},
        {kPopupMenu, Focus::ClickedInto, true, true},
        {kPopupMenu, Focus::TabbedInto, true, true},
        {kPopupMenu, Focus::Elsewhere, false, true},
    };
    for (const auto &c : cases) {
        const char *focus[] = {"focus elsewhere", "clicked into", "tabbed into"};
        SCOPED_TRACE(std::string(c.control.what) + ", " + focus[static_cast<int>(c.focus)]
                     + (c.contentScrolls ? ", content scrolls" : ", content fits"));
        ScrollingArea fixture;
        QWidget &control = *c.control.make(*fixture.area.content());
        // Out of view until the content scrolls, where the keys bring it.
        control.setGeometry(20, c.focus == Focus::TabbedInto ? 500 : 100, 170, 28);
        if (!c.contentScrolls)
            fixture.area.resize(kDesign);
        fixture.show();
        if (c.focus == Focus::ClickedInto)
            control.setFocus(Qt::MouseFocusReason);
        if (c.focus == Focus::TabbedInto) {
            QTest::keyClick(fixture.elsewhere, Qt::Key_Tab);
            ASSERT_TRUE(control.hasFocus());
            ASSERT_GT(fixture.contentAt(), 0) << "the focus did not scroll the control into view";
        }
        const int value = c.control.value(control);
        const int contentAt = fixture.contentAt();

        fixture.turnWheelOver(control, control.rect().center(), 1);

        EXPECT_EQ(c.control.value(control) != value, c.controlTakesIt);
        EXPECT_EQ(fixture.contentAt() != contentAt, c.contentScrolls && !c.controlTakesIt);
    }
}

// What comes between two notches of the wheel.
enum class Between { Nothing, PointerMoves, Click, AnotherWindow };

// A control clicked into takes the wheel only where it was clicked into.
// The writer scrolls the content with the pointer on its background, which
// slides a spin box they have clicked into under the still pointer: it is
// then as if not clicked into, whether the next notch continues the run,
// comes after the wheel rested or the pointer moved or the writer was in
// another window, until the writer clicks it again. A run that starts on
// the spin box stays with it.
TEST(ContentWheel, AControlClickedIntoTakesTheWheelOnlyWhereItWasClickedInto)
{
    // The spin box lies a notch's scrolling below the background point.
    const QPoint background(100, 100);
    const QRect box(20, 140, 170, 28);
    const struct {
        const char *what;
        QPoint pointer;
        std::chrono::milliseconds pause;
        Between between;
        bool firstToTheBox;
        bool secondToTheBox;
    } cases[] = {
        {"a quick second notch under the still pointer", background, 50ms, Between::Nothing, false, false},
        {"the wheel rested", background, platform::WheelRun::kRest, Between::Nothing, false, false},
        {"the pointer moved", background, 50ms, Between::PointerMoves, false, false},
        {"back from another window", background, platform::WheelRun::kRest, Between::AnotherWindow, false, false},
        {"clicked into again under the still pointer", background, 50ms, Between::Click, false, true},
        {"the run starts on the spin box", box.center(), 50ms, Between::Nothing, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScrollingArea fixture;
        QWidget &spinBox = *kSpinBox.make(*fixture.area.content());
        spinBox.setGeometry(box);
        fixture.show();
        spinBox.setFocus(Qt::MouseFocusReason);
        int expectedValue = kSpinBox.value(spinBox);
        int expectedContent = 0;
        const auto expectNotch = [&](bool toTheBox) {
            if (toTheBox)
                --expectedValue; // down a step
            else
                expectedContent += fixture.notch();
            EXPECT_EQ(kSpinBox.value(spinBox), expectedValue);
            EXPECT_EQ(fixture.contentAt(), expectedContent);
        };

        const quint64 start = 5000;
        turnWheel(fixture.area, c.pointer, 1, start);
        expectNotch(c.firstToTheBox);
        ASSERT_TRUE(spinBox.geometry().translated(0, -fixture.contentAt()).contains(c.pointer))
            << "the spin box is not under the pointer";
        QPoint pointer = c.pointer;
        if (c.between == Between::PointerMoves)
            pointer += QPoint(0, 1);
        if (c.between == Between::Click) {
            QWidget &hit = *fixture.area.childAt(pointer);
            QTest::mouseClick(&hit, Qt::LeftButton, Qt::NoModifier, hit.mapFrom(&fixture.area, pointer));
        }
        if (c.between == Between::AnotherWindow) {
            QLineEdit other;
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            fixture.area.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.area));
            ASSERT_TRUE(spinBox.hasFocus());
        }
        turnWheel(fixture.area, pointer, 1, start + c.pause.count());
        expectNotch(c.secondToTheBox);
    }
}

// A run of notches that a list clicked into took stays with the list: past
// its end the run's later notches scroll nothing, rather than the content.
// The run ends when the wheel rests, the pointer moves or the writer
// clicks; a new run over the list at its end then scrolls the content, and
// belongs to the content.
TEST(ContentWheel, ARunThatAListTookStaysWithItPastItsEnd)
{
    const struct {
        const char *what;
        std::chrono::milliseconds pause;
        Between between;
        bool contentScrolls;
    } cases[] = {
        {"a quick notch past the list's end", 50ms, Between::Nothing, false},
        {"a pause just short of the wheel's rest", platform::WheelRun::kRest - 1ms, Between::Nothing, false},
        {"the wheel rested", platform::WheelRun::kRest, Between::Nothing, true},
        {"a notch that seems older than the last", -50ms, Between::Nothing, true},
        {"the pointer moved", 50ms, Between::PointerMoves, true},
        {"clicked into under the still pointer", 50ms, Between::Click, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScrollingArea fixture;
        auto &list = *new platform::DesktopListBox(fixture.area.content());
        list.setHeaderHidden(true);
        for (int row = 0; row < 40; ++row)
            list.AddRow({QStringLiteral("row %1").arg(row)});
        list.setGeometry(20, 100, 170, 200);
        fixture.show();
        QScrollBar &rows = *list.verticalScrollBar();
        ASSERT_GT(rows.maximum(), 1);
        const QPoint onTheList = list.viewport()->rect().center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, onTheList);
        ASSERT_TRUE(list.hasFocus());
        // A notch short of its end.
        rows.setValue(rows.maximum() - 1);

        const quint64 start = 5000;
        fixture.turnWheelOver(*list.viewport(), onTheList, 1, start);
        ASSERT_EQ(rows.value(), rows.maximum()) << "the list did not take the first notch";
        ASSERT_EQ(fixture.contentAt(), 0);
        QPoint pointer = onTheList;
        if (c.between == Between::PointerMoves)
            pointer += QPoint(0, 1);
        if (c.between == Between::Click)
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, pointer);
        const QPoint stillPointer = list.viewport()->mapTo(&fixture.area, pointer);
        turnWheel(fixture.area, stillPointer, 1, start + c.pause.count());
        EXPECT_EQ(rows.value(), rows.maximum());
        EXPECT_EQ(fixture.contentAt(), c.contentScrolls ? fixture.notch() : 0);

        // The list, where the content moved it, is still under the pointer.
        ASSERT_EQ(fixture.area.childAt(stillPointer), list.viewport());
        turnWheel(fixture.area, stillPointer, 1, start + c.pause.count() + 50);
        EXPECT_EQ(rows.value(), rows.maximum());
        EXPECT_EQ(fixture.contentAt(), c.contentScrolls ? 2 * fixture.notch() : 0) << "the run's next notch";
    }
}

// Controls that come into the content after it was made, made there or
// moved there with what they hold, are steered like the first ones: not
// clicked into, they leave the wheel to the content. One moved out of the
// content into a window of its own takes the wheel as any other.
TEST(ContentWheel, ControlsAreSteeredWhileInTheContent)
{
    const struct {
        const char *what;
        std::function<QSpinBox *(QWidget &content)> add;
        bool inTheContent;
    } cases[] = {
        {"made in the shown content", [](QWidget &content) { return new QSpinBox(&content); }, true},
        {"in a group shown on its own, then moved into the shown content",
         [](QWidget &content) {
             auto *group = new QWidget;
             auto *box = new QSpinBox(group);
             group->show();
             group->setParent(&content);
             group->setGeometry(content.rect());
             group->show();
             return box;
         },
         true},
        {"moved out of the shown content into a window of its own",
         [](QWidget &content) {
             auto *box = new QSpinBox(&content);
             box->show();
             box->setParent(nullptr);
             return box;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScrollingArea fixture;
        fixture.show();
        std::unique_ptr<QSpinBox> outside;
        QSpinBox &box = *c.add(*fixture.area.content());
        if (!c.inTheContent)
            outside.reset(&box);
        box.setRange(0, 100);
        box.setValue(50);
        box.setGeometry(20, 100, 170, 28);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

        turnWheel(*box.window(), box.mapTo(box.window(), box.rect().center()), 1);

        EXPECT_EQ(box.value() != 50, !c.inTheContent);
        EXPECT_EQ(fixture.contentAt(), c.inTheContent ? fixture.notch() : 0);
    }
}

} // namespace
