#include "platform/screen/DesignedContentArea.h"

#include "platform/ui/DesktopTextArea.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace platform {

namespace {

// Moves the bar the least distance that shows [start, end) in a view of
// that length; the start of a span longer than the view.
void showSpan(QScrollBar &bar, int start, int end, int viewLength)
{
    if (start < bar.value() || end - start > viewLength)
        bar.setValue(start);
    else if (end > bar.value() + viewLength)
        bar.setValue(end - viewLength);
}

// A control that the wheel would change or scroll within itself: a pop-up
// menu, a spin box, a list.
bool takesTheWheel(const QWidget &widget)
{
    return qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget)
           || qobject_cast<const QAbstractItemView *>(&widget);
}

// The control, from the widget up to the content, that takes the wheel.
QWidget *wheelTaker(QWidget *widget, const QWidget &content)
{
    for (; widget && widget != &content; widget = widget->parentWidget()) {
        if (takesTheWheel(*widget))
            return widget;
    }
    return nullptr;
}

// Whether the keyboard focus of the control's window is in the control; it
// stays there while another window is active.
bool holdsFocus(const QWidget &control)
{
    const QWidget *focused = control.window()->focusWidget();
    return focused && (focused == &control || control.isAncestorOf(focused));
}

} // namespace

DesignedContentArea::DesignedContentArea(QSize designSize, QWidget *parent)
    : QScrollArea(parent)
{
    // Without a frame the area shows the whole design, and no scroll bar, at
    // exactly the design size.
    setFrameShape(QFrame::NoFrame);
    // The area is no stop of its own on the way through the controls with Tab.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);

    auto *content = new QWidget;
    content->setMinimumSize(designSize);
    setWidget(content);

    // The caret is looked at once the text area has laid out the change and
    // scrolled its own view to the caret.
    m_caretCheck.setSingleShot(true);
    m_caretCheck.setInterval(0);
    connect(&m_caretCheck, &QTimer::timeout, this, &DesignedContentArea::showCaret);

    // A control's focus-in event reaches only the control itself. The
    // application drops the filter by itself when the area goes.
    qApp->installEventFilter(this);
}

bool DesignedContentArea::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish)
        keepTheWheelFromFocusing(watched);
    if (event->type() == QEvent::MouseButtonPress)
        m_wheelRun.end();
    if (event->type() == QEvent::Wheel)
        return steerTheWheel(watched, static_cast<QWheelEvent *>(event));
    if (event->type() != QEvent::FocusIn)
        return false;
    auto *focused = qobject_cast<QWidget *>(watched);
    if (!focused || !content() || !content()->isAncestorOf(focused))
        return false;
    if (auto *area = qobject_cast<DesktopTextArea *>(focused)) {
        connect(area, &DesktopTextArea::caretMovedByKeysOrProgram, this, &DesignedContentArea::caretMoved,
                Qt::UniqueConnection);
    }
    // A click lands on what the writer already sees; moving the content then
    // would put something else under the pointer for the next click.
    if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        ensureWidgetVisible(focused);
    return false;
}

void DesignedContentArea::keepTheWheelFromFocusing(QObject *watched)
{
    // The wheel gives such a control the focus before it reaches it; one the
    // content slid under the pointer would then take the wheel.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && content() && content()->isAncestorOf(widget) && takesTheWheel(*widget)
        && widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

bool DesignedContentArea::steerTheWheel(QObject *watched, QWheelEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !content() || !content()->isAncestorOf(widget))
        return false;
    const bool scrolls = horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
    const QWidget *control = wheelTaker(widget, *content());
    const bool toContent = scrolls && control && (m_wheelRun.scrollsContent(*event) || !holdsFocus(*control));
    // A notch that no such control takes goes on to the content, at the latest.
    m_wheelRun.notched(*event, !control || toContent);
    if (!toContent)
        return false;
    wheelEvent(event);
    return true;
}

void DesignedContentArea::caretMoved(DesktopTextArea *area)
{
    m_caretArea = area;
    m_caretCheck.start();
}

void DesignedContentArea::showCaret()
{
    DesktopTextArea *area = m_caretArea;
    if (!area || area->window()->focusWidget() != area || !content()->isAncestorOf(area))
        return;
    // A caret the text area's own view does not show is not the content's
    // to bring into view.
    const QRect caret = area->cursorRect() & area->viewport()->rect();
    if (caret.isEmpty())
        return;
    bringIntoView(QRect(area->viewport()->mapTo(content(), caret.topLeft()), caret.size()));
}

void DesignedContentArea::bringIntoView(const QRect &rect)
{
    showSpan(*horizontalScrollBar(), rect.left(), rect.left() + rect.width(), viewport()->width());
    showSpan(*verticalScrollBar(), rect.top(), rect.top() + rect.height(), viewport()->height());
}

} // namespace platform
