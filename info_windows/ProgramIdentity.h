#pragma once

#include <QString>

// How the program names itself in its information windows.

// The program's displayed name: the executable's file name without a trailing
// ".exe" in any letter case. A name without that ending is shown whole, so the
// Linux executable "Quillbrook" keeps all its letters.
QString displayedProgramName(const QString &executableDisplayName);

// The executable's displayed name as the application object reports it.
QString displayedProgramName();

// "major.minor.bug" in plain digits, whatever the locale.
QString versionText(qint64 major, qint64 minor, qint64 bug);
