#include "shell/AppIconArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The drawing is laid out on a 256-unit square and scaled to the target.
constexpr qreal kDesignSize = 256.0;

QPainterPath featherVane()
{
    // Drawn upright around the origin, tip up; the caller tilts it.
    QPainterPath vane;
    vane.moveTo(0, -100);
    vane.cubicTo(44, -72, 40, 12, 5, 52);
    vane.lineTo(-3, 52);
    vane.cubicTo(-34, 18, -38, -62, 0, -100);
    return vane;
}

QPainterPath brook()
{
    QPainterPath wave;
    wave.moveTo(44, 214);
    wave.cubicTo(74, 196, 98, 232, 128, 214);
    wave.cubicTo(158, 196, 182, 232, 212, 214);
    return wave;
}

} // namespace

QList<QSize> AppIconArtwork::sizes()
{
    return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
}

void AppIconArtwork::paint(QPainter &painter, const QRectF &rect)
{
    const qreal side = qMin(rect.width(), rect.height());
    // Fine strokes only where there are pixels enough to show them.
    const bool detailed = side >= 32;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center() - QPointF(side / 2, side / 2));
    painter.scale(side / kDesignSize, side / kDesignSize);

    QLinearGradient night(0, 0, 0, kDesignSize);
    night.setColorAt(0, QColor(0x34, 0x50, 0x86));
    night.setColorAt(1, QColor(0x1B, 0x2A, 0x4E));
    painter.setPen(Qt::NoPen);
    painter.setBrush(night);
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x7F, 0xD3, 0xE6), detailed ? 12 : 18, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(brook());

    painter.save();
    painter.translate(128, 112);
    painter.rotate(40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xF4, 0xC8));
    painter.drawPath(featherVane());
    if (detailed) {
        painter.setPen(QPen(QColor(0xC9, 0x9A, 0x3C), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -86), QPointF(0, 84));
        // Two notches in the vane, the way a used quill frays.
        painter.setPen(QPen(night, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(30, -40), QPointF(14, -30));
        painter.drawLine(QPointF(-28, -8), QPointF(-14, 0));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC9, 0x9A, 0x3C));
    QPainterPath nib;
    nib.moveTo(-6, 78);
    nib.lineTo(6, 78);
    nib.lineTo(0, 102);
    nib.closeSubpath();
    painter.drawPath(nib);
    painter.restore();

    painter.restore();
}
