// Starts the program through its own entry and ends it with File > Exit once
// the main window is open, for StartupTest; says the point size the lyrics
// are set in.

#include "app/MainWindowAssembly.h"
#include "app/Startup.h"
#include "main_window/winMain.h"
#include "platform/ui/DesktopTextArea.h"
#include "shell/MainMenuBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

namespace {

void exitOnceOpen()
{
    QTimer::singleShot(0, qApp, [] {
        const double points = MainWindowAssembly::instance().txtLyrics()->document()->defaultFont().pointSizeF();
        std::printf("lyrics %g\n", points);
        std::fflush(stdout);
        MainMenuBar::instance()->item(QStringLiteral("FileQuit"))->trigger();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(exitOnceOpen)

int main(int argc, char **argv)
{
    return startup::launch(argc, argv);
}
