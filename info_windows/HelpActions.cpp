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
    ShowInFront(*winAbout::instance());
    return true;
}

bool HelpLicenseAgreement_Action()
{
    ShowInFront(*winLicense::instance());
    return true;
}

bool HelpHelpforUsers_Action()
{
    platform::UrlOpener::open(UserGuideUrl(App::instance().ExecutableFile()));
    return true;
}

QUrl UserGuideUrl(const QFileInfo &executableFile)
{
    return QUrl::fromLocalFile(executableFile.absoluteDir().filePath(kUserGuideFileName));
}

void BindHelpMenuActions(MainMenuBar &bar)
{
    bar.AddMenuHandler(QStringLiteral("HelpAbout"), HelpAbout_Action);
    bar.AddMenuHandler(QStringLiteral("HelpLicenseAgreement"), HelpLicenseAgreement_Action);
    bar.AddMenuHandler(QStringLiteral("HelpHelpforUsers"), HelpHelpforUsers_Action);
}
