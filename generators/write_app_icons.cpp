// Writes the program's icon at each shipped size: as PNG files into an
// icon-theme folder tree (<folder>/<N>x<N>/apps/quillbrook.png) for the
// desktop entry, and as bare pixels (<pixels folder>/<N>.rgba, RGBA8888 row
// by row) for the program, which reads them without decoding anything.

#include "shell/AppIconArtwork.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <icon-theme folder> <pixels folder>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QDir pixels(QString::fromLocal8Bit(argv[2]));
    if (!pixels.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[2]);
        return 1;
    }
    for (const QSize &size : AppIconArtwork::sizes()) {
        const QString folder = QStringLiteral("%1x%2/apps").arg(size.width()).arg(size.height());
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        AppIconArtwork::paint(painter, image.rect());
        painter.end();
        if (!root.mkpath(folder) || !image.save(root.filePath(folder + QStringLiteral("/quillbrook.png")))) {
            std::fprintf(stderr, "cannot write the %s icon under %s\n", qPrintable(folder), argv[1]);
            return 1;
        }
        const QImage bare = image.convertToFormat(QImage::Format_RGBA8888);
        QFile file(pixels.filePath(QStringLiteral("%1.rgba").arg(size.width())));
        const qint64 length = qint64(bare.bytesPerLine()) * bare.height();
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(reinterpret_cast<const char *>(bare.constBits()), length) == length && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            std::fprintf(stderr, "cannot write the %s pixels under %s\n", qPrintable(folder), argv[2]);
            return 1;
        }
    }
    return 0;
}
