#include "platform/screen/DesignedContentArea.h"
#include "platform/screen/WheelRun.h"
#include "platform/ui/DesktopPopupMenu.h"

#include "Wheel.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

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

// A control that the wheel would change takes it, while the content
// scrolls, only once clicked into; elsewhere the notch scrolls the content.
// Where nothing scrolls, the control takes the wheel as it always has.
TEST(ContentWheel, AControlTakesTheWheelOnlyOnceClickedIntoWhileTheContentScrolls)
{
    const struct {
        const WheelTaker &control;
        bool clickedInto;
        bool contentScrolls;
        bool controlTakesIt;
    } cases[] = {
        {kSpinBox, false, true, false},
        {kSpinBox, true, true, true},
        {kSpinBox, false, false, true},
        {kPopupMenu, false, true, false},
        {kPopupMenu, true, true, true},
        {kPopupMenu, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.control.what) + (c.clickedInto ? ", clicked into" : ", not clicked into")
                     + (c.contentScrolls ? ", content scrolls" : ", content fits"));
        platform::DesignedContentArea area(kDesign);
        QWidget &control = *c.control.make(*area.content());
        control.setGeometry(20, 100, 170, 28);
        // Where the writer types otherwise.
        QLineEdit elsewhere(area.content());
        elsewhere.setGeometry(20, 20, 170, 28);
        area.resize(c.contentScrolls ? QSize(kDesign.width(), kDesign.height() / 2) : kDesign);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        (c.clickedInto ? control : elsewhere).setFocus(Qt::MouseFocusReason);
        const int value = c.control.value(control);

        turnWheel(area, control.geometry().center(), 1);

        EXPECT_EQ(c.control.value(control) != value, c.controlTakesIt);
        EXPECT_EQ(area.verticalScrollBar()->value() > 0, c.contentScrolls && !c.controlTakesIt);
    }
}

// A run of notches belongs to what its first notch scrolled. The writer
// scrolls the content with the pointer on its background, which slides a
// spin box they have clicked into under the still pointer; the next notch
// goes on scrolling the content, unless the pointer moved, the writer
// clicked, or the wheel rested in between. A run that starts on the spin
// box stays with it.
TEST(ContentWheel, ARunOfNotchesStaysWithWhatItsFirstNotchScrolled)
{
    using namespace std::chrono_literals;
    enum class Between { Nothing, PointerMoves, Click };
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
        {"a pause just short of the wheel's rest", background, platform::WheelRun::kRest - 1ms, Between::Nothing,
         false, false},
        {"the wheel rested", background, platform::WheelRun::kRest, Between::Nothing, false, true},
        {"a notch that seems older than the last", background, -50ms, Between::Nothing, false, true},
        {"the pointer moved", background, 50ms, Between::PointerMoves, false, true},
        {"clicked into under the still pointer", background, 50ms, Between::Click, false, true},
        {"the run starts on the spin box", box.center(), 50ms, Between::Nothing, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        platform::DesignedContentArea area(kDesign);
        QWidget &spinBox = *kSpinBox.make(*area.content());
        spinBox.setGeometry(box);
        area.resize(kDesign.width(), kDesign.height() / 2);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        spinBox.setFocus(Qt::MouseFocusReason);
        const QScrollBar &bar = *area.verticalScrollBar();
        const int notch = QApplication::wheelScrollLines() * bar.singleStep();
        int expectedValue = kSpinBox.value(spinBox);
        int expectedContent = 0;
        const auto expectNotch = [&](bool toTheBox) {
            if (toTheBox)
                --expectedValue; // down a step
            else
                expectedContent += notch;
            EXPECT_EQ(kSpinBox.value(spinBox), expectedValue);
            EXPECT_EQ(bar.value(), expectedContent);
        };

        const quint64 start = 5000;
        turnWheel(area, c.pointer, 1, start);
        expectNotch(c.firstToTheBox);
        ASSERT_TRUE(spinBox.geometry().translated(0, -bar.value()).contains(c.pointer))
            << "the spin box is not under the pointer";
        QPoint pointer = c.pointer;
        if (c.between == Between::PointerMoves)
            pointer += QPoint(0, 1);
        if (c.between == Between::Click) {
            QWidget &hit = *area.childAt(pointer);
            QTest::mouseClick(&hit, Qt::LeftButton, Qt::NoModifier, hit.mapFrom(&area, pointer));
        }
        turnWheel(area, pointer, 1, start + c.pause.count());
        expectNotch(c.secondToTheBox);
    }
}

} // namespace
