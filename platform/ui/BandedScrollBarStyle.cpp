#include "platform/ui/BandedScrollBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform {

BandedScrollBarStyle::BandedScrollBarStyle(QStyle *base)
    : QProxyStyle(base)
{
}

void BandedScrollBarStyle::applyTo(QScrollBar &bar)
{
    // One for the application, on a style of the application's kind of its
    // own, as a proxy owns its base.
    static QPointer<BandedScrollBarStyle> shared;
    if (!shared) {
        shared = new BandedScrollBarStyle(QStyleFactory::create(QApplication::style()->name()));
        shared->setParent(qApp);
    }
    bar.setStyle(shared);
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                              QPainter *painter, const QWidget *widget) const
{
    const QRect whole = option->rect;
    if (control != CC_ScrollBar || (option->state & State_Horizontal) || whole.height() <= kBandLength) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn whole into an image of its own size, whose edges
    // cut the drawing exactly (a clip does not, for the style's lines), and
    // then put in its place. The style covers the bar with its opaque
    // groove first, so the pixels are the same.
    const qreal ratio = painter->device()->devicePixelRatio();
    for (int top = whole.top(); top <= whole.bottom(); top += kBandLength) {
        const QRect band = QRect(whole.left(), top, whole.width(), kBandLength).intersected(whole);
        QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter bandPainter(&image);
        bandPainter.translate(-band.topLeft());
        QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        bandPainter.end();
        painter->drawImage(band.topLeft(), image);
    }
}
} // namespace platform
