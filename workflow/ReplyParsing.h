#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace workflow {

// One row of the song map: the section's name, its purpose and its energy
// or production note.
struct SectionRow {
    QString name;
    QString purpose;
    QString energy;

    friend bool operator==(const SectionRow &, const SectionRow &) = default;
};

// The lines of a reply, whatever its line endings (CR LF, lone CR, lone LF).
QStringList splitReplyLines(const QString &text);

// A song-map reply, one "Name | Purpose | Energy" line per section. "||" is
// read as "|", every cell is trimmed, fields after the third are dropped and
// a line without a name gives no row.
QList<SectionRow> parseSongMap(const QString &reply);

// A suggestions reply, one candidate per line, with leading bullets and
// numbering removed. Lines that are left empty are dropped.
QStringList ParseSuggestions(const QString &reply);

} // namespace workflow
