/*
 * Builds the text of every prompt the workflow sends. The builders take plain strings or small
 * structs and join labelled blocks with the platform line ending, so a prompt can be put together
 * without a window. BuildIdeaPrimer and BuildSectionSummary read the same inputs from the window's
 * controls and pass them to those builders. The two word tools share one prompt shape and differ
 * only in the WordToolTexts that textsFor returns.
 */
#include "workflow/Prompts.h"

#include "main_window/winMain.h"
#include "platform/base/LineEnding.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/DesktopTextField.h"
#include "workflow/ReplyParsing.h"
#include "workflow/RequestKind.h"
#include "workflow/WorkspaceSetup.h"

#include <QStringList>

namespace workflow {

using platform::kLineEnding;

// The function-local statics are built once, on the first call, so the returned reference stays
// valid for the rest of the program. Every value other than Thesaurus gets the rhyme texts.
const WordToolTexts &textsFor(WordTool tool)
{
    // The fields follow WordToolTexts in order: word label, instruction, heading prefix, request
    // kind, status prefix.
    static const WordToolTexts kThesaurus{
        QStringLiteral("Word to reconsider: "),
        QStringLiteral("Provide 6-8 modern, singable synonyms or related word choices. "
                       "Keep them concise and expressive. Return one option per line with no numbering."),
        QStringLiteral("Thesaurus \u2014 "),
        RequestKind::Thesaurus,
        QStringLiteral("Searching for fresh synonyms for "),
    };
    static const WordToolTexts kRhymes{
        QStringLiteral("Target word: "),
        QStringLiteral("List 6-8 rhyme options (mix perfect and near rhymes) that fit modern songwriting. "
                       "Provide only the replacement words, one per line with no numbering."),
        QStringLiteral("Rhymes \u2014 "),
        RequestKind::Rhymes,
        QStringLiteral("Finding rhymes for "),
    };
    return tool == WordTool::Thesaurus ? kThesaurus : kRhymes;
}

QString ideaPrimer(const IdeaInputs &inputs)
{
    QStringList lines;
    // A brief that is present but blank still gives a line, with a placeholder. A blank keywords
    // text leaves its line out.
    if (inputs.brief) {
        const QString brief = inputs.brief->trimmed();
        lines << QStringLiteral("Song concept: ")
                     + (brief.isEmpty() ? QStringLiteral("(writer will describe live)") : brief);
    }
    // These three lines are always present, even when a value is empty.
    lines << QStringLiteral("Genre / palette: ") + inputs.genre
          << QStringLiteral("Mood / intensity: ") + inputs.mood
          << QStringLiteral("Perspective: ") + inputs.perspective;
    if (inputs.keywords) {
        const QString keywords = inputs.keywords->trimmed();
        if (!keywords.isEmpty())
            lines << QStringLiteral("Words or images to weave in: ") + keywords;
    }
    return lines.join(kLineEnding);
}

// An empty list gives an empty string, and linesPrompt then leaves the block out.
QString sectionSummary(const QList<SectionRow> &sections)
{
    if (sections.isEmpty())
        return {};
    QStringList lines;
    for (const SectionRow &section : sections) {
        const QString name = section.name.trimmed();
        const QString purpose = section.purpose.trimmed();
        // Name " Verse 1 " with purpose "set the scene" gives "Verse 1 – set the scene"; with a
        // blank purpose it gives "Verse 1" alone.
        lines << (purpose.isEmpty() ? name : name + QStringLiteral(" \u2013 ") + purpose);
    }
    return QStringLiteral("Current plan:") + kLineEnding + lines.join(kLineEnding);
}

QString outlinePrompt(const QString &ideaPrimer)
{
    // These blocks are joined by single line endings, while linesPrompt puts a blank line between
    // its blocks.
    return QStringList{
        ideaPrimer,
        QStringLiteral("Design a Cadmora-style song plan. Provide 4-6 sections covering verses, "
                       "chorus, optional pre-chorus/bridge/outro."),
        QStringLiteral("Return each section on its own line using the format: "
                       "Section Name | Purpose/Prompt | Energy or production note."),
        QStringLiteral("Use short, modern phrasing."),
    }.join(kLineEnding);
}

QString linesPrompt(const QString &ideaPrimer, const QString &sectionSummary,
                    const QString &sectionName, const QString &sectionPurpose)
{
    const QString instruction =
        QStringLiteral("Write 6 concise lyric lines for the ") + sectionName
        + QStringLiteral(" that match its purpose (") + sectionPurpose
        + QStringLiteral("). Each line should fit easily in a melody, "
                         "roughly 6-12 syllables. Do not number the lines; "
                         "put every option on its own line.");
    // With an empty song map the prompt is the primer, a blank line and the instruction.
    QStringList blocks{ideaPrimer};
    if (!sectionSummary.trimmed().isEmpty())
        blocks << sectionSummary;
    blocks << instruction;
    return blocks.join(kLineEnding + kLineEnding);
}

QString variationsPrompt(const QString &ideaPrimer, const QString &sectionLabel,
                         const QString &line)
{
    return QStringList{
        ideaPrimer,
        QStringLiteral("Create 4 alternative lyric options for the ") + sectionLabel
            + QStringLiteral(" line: \"") + line + QStringLiteral("\"."),
        QStringLiteral("Keep the meaning but try different imagery, rhyme, or rhythm. "
                       "Each option should be on its own line with no numbering."),
    }.join(kLineEnding);
}

QString wordToolPrompt(WordTool tool, const QString &word, const QString &context)
{
    const WordToolTexts &texts = textsFor(tool);
    // For Rhymes, the word rain and a blank context, the prompt is two lines: "Target word: rain"
    // and then the rhyme instruction.
    QStringList pieces{texts.wordLabel + word};
    if (!context.trimmed().isEmpty())
        pieces << QStringLiteral("Lyric context: ") + context;
    pieces << texts.instruction;
    return pieces.join(kLineEnding);
}

QString BuildIdeaPrimer(winMain &window)
{
    IdeaInputs inputs;
    // Without the text area the brief stays nullopt, and the primer drops the concept line
    // entirely.
    if (const platform::DesktopTextArea *brief = window.txtIdea())
        inputs.brief = brief->Text();
    // PopupValue is given a fallback text for each of the three popups.
    inputs.genre = PopupValue(window.popGenre(), QStringLiteral("Writer's choice"));
    inputs.mood = PopupValue(window.popMood(), QStringLiteral("Dynamic"));
    inputs.perspective = PopupValue(window.popPerspective(), QStringLiteral("Flexible"));
    if (const platform::DesktopTextField *keywords = window.txtKeywords())
        inputs.keywords = keywords->Text();
    return ideaPrimer(inputs);
}

QString BuildSectionSummary(winMain &window)
{
    const platform::DesktopListBox *sections = window.lstSections();
    if (!sections)
        return {};
    QList<SectionRow> rows;
    // Column 0 is read as the name and column 1 as the purpose. The third field is left
    // default-initialised, and sectionSummary does not read it.
    for (int row = 0; row <= sections->LastRowIndex(); ++row)
        rows.append({sections->CellTextAt(row, 0), sections->CellTextAt(row, 1), {}});
    return sectionSummary(rows);
}

} // namespace workflow
