#pragma once

#include <QString>

class winMain;

namespace workflow {

// Replaces the suggestions with the reply's cleaned lines, selects the first
// and shows the heading: the given one, or "AI Suggestions" naming the
// section of the last lines request when the given one is blank.
void HandleSuggestionResponse(winMain &window, const QString &reply, const QString &heading);

// The same under "Variations", naming the section of the last lines request.
void HandleVariationResponse(winMain &window, const QString &reply);

// Empties the suggestions and puts the heading back to "AI Suggestions".
void ClearSuggestions(winMain &window);

} // namespace workflow
