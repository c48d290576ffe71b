/*
 * Turns a model's reply text into song-map rows or suggestion lines. Both parsers split through
 * splitReplyLines, so CR LF, CR and LF replies break alike. Both also skip lines that are blank
 * after trimming.
 */
#include "workflow/ReplyParsing.h"

#include "platform/base/Text.h"

namespace workflow {

namespace {

// The characters of list bullets and numbering that may open a reply line.
bool isBulletCharacter(QChar c)
{
    static const QString kBulletCharacters = QStringLiteral("-*.\u2022" "0123456789 )");
    return kBulletCharacters.contains(c);
}

QString withoutLeadingBullets(const QString &line)
{
    qsizetype start = 0;
    // Strips every leading bullet, digit, space, dot or closing parenthesis, so "12) - idea" gives
    // "idea"; a line made only of these characters comes back empty.
    while (start < line.size() && isBulletCharacter(line.at(start)))
        ++start;
    return line.mid(start);
}

} // namespace

QStringList splitReplyLines(const QString &text)
{
    return platform::replaceLineEndings(text).split(platform::kLineEnding);
}

QList<SectionRow> parseSongMap(const QString &reply)
{
    QList<SectionRow> rows;
    for (const QString &rawLine : splitReplyLines(reply)) {
        QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        // One left-to-right pass: a run of three bars leaves two.
        line.replace(QStringLiteral("||"), QStringLiteral("|"));
        // A line without a bar gives one part, the whole line as the name, with an empty purpose
        // and energy.
        const QStringList parts = line.split(QLatin1Char('|'));
        const QString name = parts.at(0).trimmed();
        if (name.isEmpty())
            continue;
        rows.append({name,
                     parts.size() > 1 ? parts.at(1).trimmed() : QString(),
                     parts.size() > 2 ? parts.at(2).trimmed() : QString()});
    }
    return rows;
}

QStringList ParseSuggestions(const QString &reply)
{
    QStringList suggestions;
    if (reply.trimmed().isEmpty())
        return suggestions;
    for (const QString &rawLine : splitReplyLines(reply)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const QString cleaned = withoutLeadingBullets(line).trimmed();
        if (!cleaned.isEmpty())
            suggestions.append(cleaned);
    }
    return suggestions;
}

} // namespace workflow
