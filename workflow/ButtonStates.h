#pragma once

#include <QString>

class winMain;

namespace workflow {

// Enables each of the main window's 17 push buttons from the busy flag, the
// selections in the two lists and the word available to the word tools.
void UpdateButtonStates(winMain &window);

// The one place the busy flag changes: stores it, shows the status text in
// the status line and refreshes the buttons.
void SetBusyState(winMain &window, bool busy, const QString &status);

} // namespace workflow
