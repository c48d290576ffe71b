#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

namespace platform {

// Which edges of its container a control keeps its distance to.
struct EdgeLocks {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
};

// Places widgets at designed positions in a container of a designed size and
// keeps their locked distances when the container is resized: a control
// locked to two opposite edges stretches with the container, one locked to
// the right (or bottom) edge only moves with it, and one locked to neither
// of two opposite edges keeps its designed position on that axis.
class EdgeLockLayout : public QLayout {
public:
    explicit EdgeLockLayout(const QSize &designSize, QWidget *parent = nullptr);
    ~EdgeLockLayout() override;

    void addWidget(QWidget *widget, const QRect &designGeometry, EdgeLocks locks);

    // The geometry a control with this design takes in a container of that size.
    static QRect lockedGeometry(const QRect &design, EdgeLocks locks, const QSize &designSize,
                                const QSize &containerSize);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_entries.size()); }
    QSize sizeHint() const override { return m_designSize; }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item;
        QRect design;
        EdgeLocks locks;
    };

    QSize m_designSize;
    QList<Entry> m_entries;
};

} // namespace platform
