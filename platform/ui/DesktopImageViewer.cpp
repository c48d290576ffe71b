/*
 * Stretches the stored image over the whole widget, without keeping its aspect ratio, and reports
 * each mouse press position through MouseDown.
 */
#include "platform/ui/DesktopImageViewer.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

DesktopImageViewer::DesktopImageViewer(QWidget *parent) : QWidget(parent) {}

void DesktopImageViewer::SetImage(const QImage &image)
{
    m_image = image;
    update();
}

void DesktopImageViewer::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_image, QRectF(m_image.rect()));
}

void DesktopImageViewer::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    emit MouseDown(this, position.x(), position.y());
    // The press is ignored after the signal, so it still travels on to the parent widget.
    event->ignore();
}

} // namespace platform
