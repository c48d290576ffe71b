/*
 * Implements the Help menu commands and binds them to the menu bar by item name; the About and
 * License commands reuse each window's shared instance, and the guide command builds its URL from
 * the application's executable file.
 */
#include "info_windows/HelpActions.h"

#include "info_windows/ShowInFront.h"
#include "info_windows/winAbout.h"
#include "info_windows/winLicense.h"
#include "platform/ui/UrlOpener.h"
#include "shell/App.h"
#include "shell/MainMenuBar.h"

#include <QDir>

namespace {
const QString kUserGuideFileName = QStringLiteral("UserDocumentation.html");
}

bool HelpAbout_Action()
{
    showInFront(*winAbout::instance());
    return true;
}

bool HelpLicenseAgreement_Action()
{
    showInFront(*winLicense::instance());
    return true;
}

bool HelpHelpforUsers_Action()
{
    platform::UrlOpener::open(userGuideUrl(App::instance().ExecutableFile()));
    return true;
}

QUrl userGuideUrl(const QFileInfo &executableFile)
{
    // absoluteDir makes a relative executable path absolute first, so the result is always a full
    // local file URL.
    return QUrl::fromLocalFile(executableFile.absoluteDir().filePath(kUserGuideFileName));
}

void bindHelpMenuActions(MainMenuBar &bar)
{
    bar.AddMenuHandler(QStringLiteral("HelpAbout"), HelpAbout_Action);
    bar.AddMenuHandler(QStringLiteral("HelpLicenseAgreement"), HelpLicenseAgreement_Action);
    bar.AddMenuHandler(QStringLiteral("HelpHelpforUsers"), HelpHelpforUsers_Action);
}
