#include "platform/ui/DesignedContentArea.h"

#include <QApplication>
#include <QFocusEvent>

namespace platform {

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

    // A control's focus-in event reaches only the control itself. The
    // application drops the filter by itself when the area goes.
    qApp->installEventFilter(this);
}

bool DesignedContentArea::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn)
        return false;
    // A click lands on what the writer already sees; moving the content then
    // would put something else under the pointer for the next click.
    if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
        return false;
    auto *focused = qobject_cast<QWidget *>(watched);
    if (focused && content() && content()->isAncestorOf(focused))
        ensureWidgetVisible(focused);
    return false;
}

} // namespace platform
