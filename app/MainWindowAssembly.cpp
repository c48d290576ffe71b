#include "app/MainWindowAssembly.h"

#include "info_windows/HelpActions.h"
#include "main_window/winMain.h"
#include "shell/MainMenuBar.h"
#include "workflow/LyricWorkflow.h"

#include <QPointer>

#include <memory>

namespace {

QPointer<winMain> s_window;

} // namespace

winMain &MainWindowAssembly::instance()
{
    if (!s_window)
        s_window = assemble();
    return *s_window;
}

winMain *MainWindowAssembly::assemble()
{
    // Owned here until it is shown: a failure on the way leaves no
    // half-built window behind.
    auto window = std::make_unique<winMain>();
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window's behaviour, hooked to its controls as soon as they exist.
    auto *lyricWorkflow = new LyricWorkflow(*window);
    // The Help menu's commands, bound to its items by name before the
    // window opens.
    bindHelpMenuActions(*MainMenuBar::instance());
    lyricWorkflow->Opening();
    window->show();
    return window.release();
}
