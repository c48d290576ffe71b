#include "app/Startup.h"

#include "app/FontconfigWarmUp.h"
#include "app/MainWindowAssembly.h"
#include "platform/base/UnhandledException.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/MessageBox.h"
#include "shell/App.h"
#include "shell/AppIcon.h"
#include "shell/MainMenuBar.h"

#include <QApplication>

#include <csignal>

namespace startup {

namespace {

constexpr int kStartFailed = 1;

void startEarly(QApplication &application)
{
    // The design's colours are light and fixed: a dark desktop scheme must
    // not turn the text light on them.
    application.setPalette(platform::lightPalette());
    App::instance().describe(application);
    QApplication::setWindowIcon(AppIcon::icon());
    // The bar exists before any window, as the application's own.
    MainMenuBar::instance();
}

int runWith(QApplication &application, FontconfigWarmUp *fonts)
{
    // A server that closes the connection while a request is being written
    // fails that request; it must not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    // An exception that escapes a handler is shown, and the program goes on.
    platform::UnhandledException::setReporter(
        [](const QString &message) { platform::MessageBox::show(message); });

    int exitCode = kStartFailed;
    platform::callGuarded([&] {
        startEarly(application);
        if (fonts)
            fonts->wait();
        MainWindowAssembly::instance();
        exitCode = QApplication::exec();
    });

    // Windows closed on the way out are deleted later; that has to happen
    // while the application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}

} // namespace

int run(QApplication &application)
{
    return runWith(application, nullptr);
}

int launch(int argc, char **argv)
{
    FontconfigWarmUp fonts;
    QApplication application(argc, argv);
    return runWith(application, &fonts);
}

} // namespace startup
