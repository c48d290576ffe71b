/*
 * Keeps each widget at its designed rectangle, moved or stretched by how far the container's size
 * differs from the design size. addWidget records the design and the locks and places the widget
 * at once. setGeometry, which Qt calls on each resize, runs every entry through lockedGeometry and
 * offsets the result by the layout's top-left. On destruction the layout deletes the items it
 * still holds, while takeAt hands one back to the caller.
 */
#include "platform/ui/EdgeLockLayout.h"

#include <QWidget>
#include <QWidgetItem>

namespace platform {

namespace {

// One axis: the start and length of a control between two container edges.
struct Span {
    int start;
    int length;
};

// growth is the container's size minus the design's, negative when the container is smaller. With
// start 10, length 100 and growth 50, both locks give {10, 150}, the end lock alone gives {60,
// 100}, and any other case gives {10, 100}.
Span lockedSpan(Span design, bool lockStart, bool lockEnd, int growth)
{
    if (lockStart && lockEnd)
        return {design.start, design.length + growth};
    if (lockEnd)
        return {design.start + growth, design.length};
    return design;
}

} // namespace

EdgeLockLayout::EdgeLockLayout(const QSize &designSize, QWidget *parent)
    : QLayout(parent), m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
}

EdgeLockLayout::~EdgeLockLayout()
{
    for (const Entry &entry : std::as_const(m_entries))
        delete entry.item;
}

void EdgeLockLayout::addWidget(QWidget *widget, const QRect &designGeometry, EdgeLocks locks)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), designGeometry, locks});
    widget->setGeometry(designGeometry);
    invalidate();
}

QRect EdgeLockLayout::lockedGeometry(const QRect &design, EdgeLocks locks, const QSize &designSize,
                                     const QSize &containerSize)
{
    const Span x = lockedSpan({design.x(), design.width()}, locks.left, locks.right,
                              containerSize.width() - designSize.width());
    const Span y = lockedSpan({design.y(), design.height()}, locks.top, locks.bottom,
                              containerSize.height() - designSize.height());
    // A container shrunk below the design can make a stretched length negative (30 + -50 = -20),
    // so it is clamped to 0.
    return {x.start, y.start, std::max(0, x.length), std::max(0, y.length)};
}

void EdgeLockLayout::addItem(QLayoutItem *item)
{
    // Items added without a design keep the geometry they have now.
    const QRect current = item->widget() ? item->widget()->geometry() : item->geometry();
    // The default locks hold only left and top, so such an item never moves or stretches.
    m_entries.append({item, current, EdgeLocks{}});
}

QLayoutItem *EdgeLockLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem *EdgeLockLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.takeAt(index).item;
}

void EdgeLockLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    for (const Entry &entry : std::as_const(m_entries)) {
        const QRect placed = lockedGeometry(entry.design, entry.locks, m_designSize, rect.size())
                                 .translated(rect.topLeft());
        // Widgets take their designed size exactly, whatever their size policy.
        if (QWidget *widget = entry.item->widget())
            widget->setGeometry(placed);
        else
            entry.item->setGeometry(placed);
    }
}

} // namespace platform
