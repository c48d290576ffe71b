#include "shell/MainWindowAssembly.h"

#include "main_window/winMain.h"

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
    window->show();
    return window.release();
}
