/*
 * Turns the semicolon-separated extension string into bare extensions, and builds a file dialog's
 * name filter and default suffix from that list.
 */
#include "shell/FileType.h"

QStringList FileType::extensionList() const
{
    QStringList list;
    for (QString extension : Extensions.split(u';', Qt::SkipEmptyParts)) {
        extension = extension.trimmed();
        // Only one leading period is removed, so ".txt" gives "txt"; an entry of a lone "."
        // becomes empty and is dropped below.
        if (extension.startsWith(u'.'))
            extension.remove(0, 1);
        if (!extension.isEmpty())
            list << extension;
    }
    return list;
}

QString FileType::nameFilter() const
{
    QStringList patterns;
    for (const QString &extension : extensionList())
        patterns << QStringLiteral("*.") + extension;
    return Name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QString FileType::defaultSuffix() const
{
    const QStringList list = extensionList();
    return list.isEmpty() ? QString() : list.first();
}
