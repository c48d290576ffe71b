#pragma once

#include "platform/ui/ControlDesign.h"

#include <QFont>

#include <vector>

// The main window's 36 controls as designed, in creation order.
const std::vector<platform::ControlDesign> &winMainControlDesigns();

// The font most of the controls are designed in.
QFont winMainBodyFont();
