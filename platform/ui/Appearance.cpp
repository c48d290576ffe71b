#include "platform/ui/Appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

namespace platform {

namespace {

const QString kSystemFontName = QStringLiteral("System");

// Judged by the advances themselves: Qt's fixed-pitch flag comes from the
// font file's spacing entry, which some monospaced families (Noto Sans Mono
// among them) do not carry.
bool hasEqualAdvances(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return qFuzzyCompare(metrics.horizontalAdvance(QStringLiteral("iiii")),
                         metrics.horizontalAdvance(QStringLiteral("WWWW")));
}

// The system's fixed font when its characters really are of one width,
// otherwise the first installed Latin family whose characters are.
QFont monospaceFont()
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (hasEqualAdvances(fixed))
        return fixed;
    const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
    for (const QString &family : families) {
        const QFont candidate(family);
        if (hasEqualAdvances(candidate))
            return candidate;
    }
    return fixed;
}

QFont familyOrFallback(const QString &name)
{
    QFont font(name);
    if (QFontInfo(font).exactMatch())
        return font;
    // Designs name Windows fonts; keep at least their kind.
    if (name.compare(QStringLiteral("Consolas"), Qt::CaseInsensitive) == 0
        || name.contains(QStringLiteral("Mono"), Qt::CaseInsensitive)
        || name.compare(QStringLiteral("Courier New"), Qt::CaseInsensitive) == 0)
        return monospaceFont();
    return QApplication::font();
}

} // namespace

QFont designerFont(const QString &name, double pointSize, bool bold, bool italic, bool underline)
{
    QFont font = name.isEmpty() || name == kSystemFontName ? QApplication::font()
                                                           : familyOrFallback(name);
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    else
        font.setPointSizeF(QApplication::font().pointSizeF());
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QPalette lightPalette()
{
    // Fusion's standard palette is light on every platform and theme.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion ? fusion->standardPalette() : QPalette(Qt::white);
}

void setPaletteColor(QWidget &widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace platform
