// Runs the program and ends it with File > Exit while the spelling
// dictionary is still loading, for StartupTest; says "leaving" as it quits,
// and "application gone" once its application object is.

#include "app/Startup.h"
#include "platform/spelling/SpellChecker.h"
#include "shell/MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    int status = 0;
    {
        QApplication application(argc, argv);
        QTimer::singleShot(0, &application, [] {
            platform::SpellChecker::shared().startLoading();
            std::puts("leaving");
            std::fflush(stdout);
            MainMenuBar::instance()->item(QStringLiteral("FileQuit"))->trigger();
        });
        status = startup::run(application);
    }
    std::puts("application gone");
    std::fflush(stdout);
    return status;
}
