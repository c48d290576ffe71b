#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

// Whether narrow and wide letters take the same room: what makes a font
// monospaced, whatever its file declares about its spacing.
inline bool lettersShareOneWidth(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(QStringLiteral("iiii")) == metrics.horizontalAdvance(QStringLiteral("WWWW"));
}
