#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace platform {

// The font a designer value names. "System" is the application's default
// font; a size of 0 keeps that font's size; sizes are in points. A named
// family that is not installed falls back by its kind ("Consolas" to a
// family whose characters all have one width, the system's fixed font first).
QFont designerFont(const QString &name, double pointSize, bool bold = false,
                   bool italic = false, bool underline = false);

// The program's light palette. The design's colours are light and fixed, so
// windows use this palette whatever the desktop's colour scheme is, and text
// stays readable on a dark desktop.
QPalette lightPalette();

// Sets one colour role of a widget's palette in every colour group.
void setPaletteColor(QWidget &widget, QPalette::ColorRole role, const QColor &color);

} // namespace platform
