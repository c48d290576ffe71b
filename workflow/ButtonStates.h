#pragma once

class winMain;

namespace workflow {

// Enables each of the main window's 17 push buttons from the busy flag, the
// selections in the two lists and the word available to the word tools.
void UpdateButtonStates(winMain &window);

} // namespace workflow
