#include "info_windows/ProgramIdentity.h"

#include "shell/App.h"

namespace {
const QString kWindowsExecutableSuffix = QStringLiteral(".exe");
}

QString DisplayedProgramName(const QString &executableDisplayName)
{
    if (executableDisplayName.endsWith(kWindowsExecutableSuffix, Qt::CaseInsensitive))
        return executableDisplayName.chopped(kWindowsExecutableSuffix.size());
    return executableDisplayName;
}

QString DisplayedProgramName()
{
    return DisplayedProgramName(App::instance().ExecutableFile().fileName());
}

QString VersionText(qint64 major, qint64 minor, qint64 bug)
{
    // QString::number never uses the locale's digit grouping.
    return QString::number(major) + u'.' + QString::number(minor) + u'.' + QString::number(bug);
}
