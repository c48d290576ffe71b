#pragma once

#include <QString>
#include <QStringList>

// A kind of document the program reads or writes, described for file dialogs
// and the desktop.
struct FileType {
    // The name the type is known by ("text/plain").
    QString Name;
    // File extensions with their leading period, separated by semicolons.
    QString Extensions;
    // Classic four-character type and creator codes.
    QString MacType;
    QString MacCreator;
    QString MIMEType;
    // True for a type that the program uses but does not define.
    bool Imported = false;
    // Parent uniform type identifiers, separated by ", ".
    QString ConformsTo;
    QString UTI;

    // The extensions without their periods: "txt", "asc", ...
    QStringList extensionList() const;
    // A file dialog's name filter: the name, then the extensions as
    // wildcard patterns ("text/plain (*.txt *.asc ...)").
    QString nameFilter() const;
    // The extension a file dialog adds to a name typed without one: the first.
    QString defaultSuffix() const;
};
