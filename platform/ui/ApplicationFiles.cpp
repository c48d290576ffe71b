/*
 * Resolves shipped files against a folder that is the executable's directory while no other folder
 * is set, and decodes pictures from there.
 */
#include "platform/ui/ApplicationFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>

namespace platform {

QString ApplicationFiles::folder()
{
    return s_folder.isEmpty() ? QCoreApplication::applicationDirPath() : s_folder;
}

QImage ApplicationFiles::openPicture(const QString &fileName)
{
    QImageReader reader(QDir(folder()).filePath(fileName));
    return reader.read();
}

} // namespace platform
