#pragma once

#include <QFileInfo>
#include <QUrl>

class MainMenuBar;

// The commands of the Help menu. Each returns true: the command is handled.

// Shows the shared About window, non-modally.
bool HelpAbout_Action();
// Shows the shared License Agreement window, non-modally.
bool HelpLicenseAgreement_Action();
// Opens the user guide beside the executable with the system's default
// handler. Whether the file exists is left to that handler.
bool HelpHelpforUsers_Action();

// The file URL of "UserDocumentation.html" in the executable's folder.
QUrl userGuideUrl(const QFileInfo &executableFile);

// Binds the three Help items of the menu bar to their commands by item name.
void bindHelpMenuActions(MainMenuBar &bar);
