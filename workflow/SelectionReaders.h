#pragma once

#include <QString>

class winMain;

namespace workflow {

// The name of the selected song-map section, or an empty text without a selection.
QString SelectedSectionName(winMain &window);

// The trimmed text of the selected suggestion row, or an empty text without a selection.
QString SelectedSuggestionText(winMain &window);

} // namespace workflow
