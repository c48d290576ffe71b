/*
 * Turns the executable's file name into the displayed program name and the version numbers into
 * text; the no-argument form reads the name from App.
 */
#include "info_windows/ProgramIdentity.h"

#include "shell/App.h"

namespace {
const QString kWindowsExecutableSuffix = QStringLiteral(".exe");
}

QString displayedProgramName(const QString &executableDisplayName)
{
    // The match ignores case, so "Quillbrook.EXE" becomes "Quillbrook"; chopped drops exactly the
    // suffix's four characters.
    if (executableDisplayName.endsWith(kWindowsExecutableSuffix, Qt::CaseInsensitive))
        return executableDisplayName.chopped(kWindowsExecutableSuffix.size());
    return executableDisplayName;
}

QString displayedProgramName()
{
    return displayedProgramName(App::instance().ExecutableFile().fileName());
}

QString versionText(qint64 major, qint64 minor, qint64 bug)
{
    // QString::number never uses the locale's digit grouping.
    return QString::number(major) + u'.' + QString::number(minor) + u'.' + QString::number(bug);
}
