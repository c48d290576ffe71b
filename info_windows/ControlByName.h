#pragma once

#include <QString>
#include <QWidget>

// The control registered on a window under that name, as its class; nullptr
// when the window has no such control or it is of another class. Windows
// keep no fields for their controls and find them this way on every use.
template <typename Control>
Control *ControlByName(const QWidget &window, const QString &name)
{
    return window.findChild<Control *>(name, Qt::FindDirectChildrenOnly);
}
