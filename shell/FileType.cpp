#include "shell/FileType.h"

QStringList FileType::ExtensionList() const
{
    QStringList list;
    for (QString extension : Extensions.split(u';', Qt::SkipEmptyParts)) {
        extension = extension.trimmed();
        if (extension.startsWith(u'.'))
            extension.remove(0, 1);
        if (!extension.isEmpty())
            list << extension;
    }
    return list;
}

QString FileType::NameFilter() const
{
    QStringList patterns;
    for (const QString &extension : ExtensionList())
        patterns << QStringLiteral("*.") + extension;
    return Name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QString FileType::DefaultSuffix() const
{
    const QStringList list = ExtensionList();
    return list.isEmpty() ? QString() : list.first();
}
