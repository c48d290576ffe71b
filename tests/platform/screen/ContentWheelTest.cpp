#include "platform/screen/DesignedContentArea.h"
#include "platform/ui/DesktopPopupMenu.h"

#include "Wheel.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
