#pragma once

#include "platform/base/UnhandledException.h"
#include "platform/ui/DesktopCustomButton.h"

#include <QObject>

#include <utility>

namespace workflow {

// Runs the operation each time the button is pressed, for as long as the
// receiver lives. Whatever the operation throws goes to the report of
// unhandled exceptions instead of crossing Qt's event loop.
template <typename Operation>
void hookPressed(platform::DesktopCustomButton *button, QObject *receiver, Operation operation)
{
    if (!button)
        return;
    QObject::connect(button, &platform::DesktopCustomButton::Pressed, receiver,
                     [operation = std::move(operation)] { platform::callGuarded(operation); });
}

} // namespace workflow
