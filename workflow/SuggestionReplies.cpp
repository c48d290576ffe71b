/*
 * Fills the suggestions list from a reply and sets its heading. Both reply handlers end in
 * HandleSuggestionResponse. It empties the list, adds each parsed line as a one-cell row and
 * refreshes the buttons. ClearSuggestions does the same reset without a reply.
 */
#include "workflow/SuggestionReplies.h"

#include "main_window/winMain.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "workflow/ButtonStates.h"
#include "workflow/ReplyParsing.h"

namespace workflow {

namespace {

const QString kSuggestionsHeading = QStringLiteral("AI Suggestions");

// "Plain — Section", or the plain heading when no section is targeted.
QString headingNaming(const QString &plain, const QString &sectionName)
{
    // A blank section name gives the plain heading; a named one is joined untrimmed, for example
    // "Variations — Chorus".
    if (sectionName.trimmed().isEmpty())
        return plain;
    return plain + QStringLiteral(" \u2014 ") + sectionName;
}

} // namespace

void HandleSuggestionResponse(winMain &window, const QString &reply, const QString &heading)
{
    platform::DesktopListBox *suggestions = window.lstSuggestions();
    if (!suggestions)
        return;
    suggestions->RemoveAllRows();
    for (const QString &line : ParseSuggestions(reply))
        suggestions->AddRow({line});
    // A reply that yields no lines leaves the list empty and selects nothing.
    if (suggestions->LastRowIndex() >= 0)
        suggestions->SetSelectedRowIndex(0);

    if (platform::DesktopLabel *label = window.lblSuggestionsHeading()) {
        label->SetText(heading.trimmed().isEmpty()
                           ? headingNaming(kSuggestionsHeading, window.mTargetSectionName())
                           : heading);
    }
    UpdateButtonStates(window);
}

void HandleVariationResponse(winMain &window, const QString &reply)
{
    // This heading is never blank, so the "AI Suggestions" fallback never applies to variations.
    HandleSuggestionResponse(window, reply,
                             headingNaming(QStringLiteral("Variations"), window.mTargetSectionName()));
}

void ClearSuggestions(winMain &window)
{
    if (platform::DesktopListBox *suggestions = window.lstSuggestions())
        suggestions->RemoveAllRows();
    if (platform::DesktopLabel *label = window.lblSuggestionsHeading())
        label->SetText(kSuggestionsHeading);
    UpdateButtonStates(window);
}

} // namespace workflow
