#pragma once

#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

// What of a widget its window shows the writer: its rectangle, in its own
// coordinates, cut by every widget it lies in. Empty when it is hidden.
inline QRect shownPart(const QWidget &widget)
{
    if (!widget.isVisible())
        return {};
    const QWidget *window = widget.window();
    QRect part(widget.mapTo(window, QPoint(0, 0)), widget.size());
    for (const QWidget *holder = widget.parentWidget(); holder; holder = holder->parentWidget()) {
        part &= QRect(holder->mapTo(window, QPoint(0, 0)), holder->size());
        if (holder == window)
            break;
    }
    return part.translated(-widget.mapTo(window, QPoint(0, 0)));
}

// Moves the scroll bars of every scroll area the widget lies in, as the
// writer would, so that the widget's top-left corner comes as near to the
// view's top-left corner as the bars go. A widget that fits the view is
// then seen whole.
inline void scrollIntoView(QWidget &widget)
{
    for (QWidget *holder = widget.parentWidget(); holder; holder = holder->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(holder);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(&widget))
            continue;
        const QPoint origin = widget.mapTo(area->widget(), QPoint(0, 0));
        area->horizontalScrollBar()->setValue(origin.x());
        area->verticalScrollBar()->setValue(origin.y());
    }
}

// Whether a press at the centre of the widget's shown part reaches the
// widget (or one of its own parts) rather than anything above it.
inline bool pressReaches(const QWidget &widget)
{
    const QRect part = shownPart(widget);
    if (part.isEmpty())
        return false;
    const QWidget *window = widget.window();
    const QWidget *hit = window->childAt(widget.mapTo(window, part.center()));
    return hit == &widget || widget.isAncestorOf(hit);
}
