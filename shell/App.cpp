#include "shell/App.h"

#include <QCoreApplication>
#include <QGuiApplication>

App &App::instance()
{
    static App app;
    return app;
}

QFileInfo App::ExecutableFile() const
{
    return QFileInfo(QCoreApplication::applicationFilePath());
}

void App::describe(QCoreApplication &application) const
{
    application.setApplicationName(ProductName());
    application.setApplicationVersion(ShortVersion());
    application.setOrganizationName(LongVersion());
    // Matches the installed quillbrook.desktop, so the desktop pairs the
    // running windows with the entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillbrook"));
}
