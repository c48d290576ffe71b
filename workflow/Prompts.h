#pragma once

#include <QList>
#include <QString>

#include <optional>

class winMain;

namespace workflow {

struct SectionRow;

// What the writer has described, as the idea primer reads it. A missing
// brief or keywords control is nullopt and leaves its line out.
struct IdeaInputs {
    std::optional<QString> brief;
    QString genre;
    QString mood;
    QString perspective;
    std::optional<QString> keywords;
};

enum class WordTool { Thesaurus, Rhymes };

// Everything that tells the two word tools apart.
struct WordToolTexts {
    QString wordLabel;
    QString instruction;
    QString headingPrefix;
    QString requestKind;
    QString statusPrefix;
};
const WordToolTexts &textsFor(WordTool tool);

// The labelled lines that open the song-map, lines and variations prompts.
QString ideaPrimer(const IdeaInputs &inputs);

// "Current plan:" and one "name – purpose" line per section; empty for an
// empty song map.
QString sectionSummary(const QList<SectionRow> &sections);

QString outlinePrompt(const QString &ideaPrimer);
QString linesPrompt(const QString &ideaPrimer, const QString &sectionSummary,
                    const QString &sectionName, const QString &sectionPurpose);
QString variationsPrompt(const QString &ideaPrimer, const QString &sectionLabel,
                         const QString &line);
QString wordToolPrompt(WordTool tool, const QString &word, const QString &context);

// The same blocks read from the window's controls.
QString BuildIdeaPrimer(winMain &window);
QString BuildSectionSummary(winMain &window);

} // namespace workflow
