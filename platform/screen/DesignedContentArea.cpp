#include "platform/screen/DesignedContentArea.h"

#include "platform/ui/DesktopTextArea.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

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
    // The content and its controls are watched, as a control's focus-in
    // event reaches only the control itself.
    watch(*content);

    // The caret is looked at once the text area has laid out the change and
    // scrolled its own view to the caret.
    m_caretCheck.setSingleShot(true);
    m_caretCheck.setInterval(0);
    connect(&m_caretCheck, &QTimer::timeout, this, &DesignedContentArea::showCaret);
}

void DesignedContentArea::watch(QWidget &widget)
{
    widget.installEventFilter(this);
    keepTheWheelFromFocusing(widget);
    for (QWidget *inside : widget.findChildren<QWidget *>()) {
        inside->installEventFilter(this);
        keepTheWheelFromFocusing(*inside);
    }
}

bool DesignedContentArea::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // A control moved out of the content, or a control's pop-up list, which
    // is a window of its own, is no longer the content's.
    if (!widget || !content() || !content()->isAncestorOf(widget))
        return false;
    switch (event->type()) {
    case QEvent::ChildPolished:
        // A widget's parent hears of it once it is polished, as it is first
        // shown, or moved in polished. Its own filters are there by then (a
        // list's viewport passes its events to the list): this one, the
        // last, sees the events first.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            watch(*static_cast<QWidget *>(child));
        return false;
    case QEvent::MouseButtonPress:
        m_wheelRun.end();
        if (QWidget *control = wheelTaker(widget, *content()))
            m_clickedInto = control;
        return false;
    case QEvent::Wheel:
        return steerTheWheel(*widget, *static_cast<QWheelEvent *>(event));
    case QEvent::FocusIn:
        focusedIn(*widget, static_cast<QFocusEvent *>(event)->reason());
        return false;
    default:
        return false;
    }
}

void DesignedContentArea::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    // The control clicked into has moved, and may have slid away from under
    // the pointer and back.
    m_clickedInto = nullptr;
}

void DesignedContentArea::keepTheWheelFromFocusing(QWidget &widget)
{
    // The wheel gives such a control the focus before it reaches it; one the
    // content slid under the pointer would then take the wheel.
    if (takesTheWheel(widget) && widget.focusPolicy() == Qt::WheelFocus)
        widget.setFocusPolicy(Qt::StrongFocus);
}

void DesignedContentArea::focusedIn(QWidget &focused, Qt::FocusReason reason)
{
    if (auto *area = qobject_cast<DesktopTextArea *>(&focused)) {
        connect(area, &DesktopTextArea::caretMovedByKeysOrProgram, this, &DesignedContentArea::caretMoved,
                Qt::UniqueConnection);
    }
    // A click lands on what the writer already sees; moving the content then
    // would put something else under the pointer for the next click.
    if (reason != Qt::MouseFocusReason)
        ensureWidgetVisible(&focused);
    // The focus coming back with its window is no new aim.
    if (reason != Qt::ActiveWindowFocusReason)
        m_clickedInto = wheelTaker(&focused, *content());
}

bool DesignedContentArea::steerTheWheel(QWidget &widget, QWheelEvent &notch)
{
    // The window system's notch is spontaneous where it hits; on its way up
    // to the parents that may take it, it is not.
    if (!notch.spontaneous())
        return passedOn(widget, notch);
    m_givenNotch = {};
    QWidget *control = wheelTaker(&widget, *content());
    const bool continuesItsRun = control && m_wheelRun.owner(notch) == control;
    const bool scrolls = horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
    // Once the content has scrolled, no control has been clicked into where
    // it is now: the content keeps its run.
    if (control && (continuesItsRun || !scrolls || clickedInto(*control))) {
        m_givenNotch = {control, continuesItsRun};
        m_wheelRun.notched(notch, *control);
        return false;
    }
    // A notch that no such control takes goes on to the content, at the latest.
    m_wheelRun.notched(notch, *content());
    if (!control)
        return false;
    wheelEvent(&notch);
    return true;
}

bool DesignedContentArea::passedOn(const QWidget &widget, QWheelEvent &notch)
{
    const QWidget *control = m_givenNotch.control;
    if (!control || control->isAncestorOf(&widget))
        return false;
    // The control left the notch: a list at its end. Only a run's first
    // notch goes on from there.
    if (std::exchange(m_givenNotch, {}).continuesTheRun) {
        notch.accept();
        return true;
    }
    m_wheelRun.notched(notch, *content());
    return false;
}

bool DesignedContentArea::clickedInto(const QWidget &control) const
{
    return &control == m_clickedInto && holdsFocus(control);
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
