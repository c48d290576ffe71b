// Writes the program's icon as PNG files into an icon-theme folder tree
// (<folder>/<N>x<N>/apps/quillbrook.png), for the program and the desktop
// entry.

#include "shell/AppIconArtwork.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon-theme folder>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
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
    }
    return 0;
}
