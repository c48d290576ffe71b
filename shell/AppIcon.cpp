#include "shell/AppIcon.h"

#include "shell/AppIconArtwork.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>

#include <algorithm>

namespace {

// A size's pixels as the build drew them. They are stored bare and
// uncompressed: the window system asks for every size as soon as the main
// window is made, and decoding seven pictures would hold up the first frame.
QImage shippedPicture(const QSize &size)
{
    const QResource pixels(QStringLiteral(":/icons/pixels/%1.rgba").arg(size.width()));
    if (pixels.compressionAlgorithm() != QResource::NoCompression
        || pixels.size() != qint64(size.width()) * size.height() * 4)
        return {};
    return QImage(pixels.data(), size.width(), size.height(), QImage::Format_RGBA8888);
}

// The smallest shipped size that covers the one asked for, else the largest.
QSize shippedSizeFor(const QSize &size)
{
    const QList<QSize> shipped = AppIconArtwork::sizes();
    const auto covering = std::find_if(shipped.cbegin(), shipped.cend(), [&](const QSize &candidate) {
        return candidate.width() >= size.width() && candidate.height() >= size.height();
    });
    return covering != shipped.cend() ? *covering : shipped.last();
}

class ShippedIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const QSize shipped = shippedSizeFor(size);
        QPixmap &picture = m_pictures[shipped.width()];
        if (picture.isNull())
            picture = QPixmap::fromImage(shippedPicture(shipped));
        if (picture.isNull() || picture.size() == size)
            return picture;
        return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return AppIconArtwork::sizes(); }

    QIconEngine *clone() const override { return new ShippedIconEngine(*this); }

private:
    // By width, as read.
    QHash<int, QPixmap> m_pictures;
};

} // namespace

QIcon AppIcon::icon()
{
    return QIcon(new ShippedIconEngine);
}
