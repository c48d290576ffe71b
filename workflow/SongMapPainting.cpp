/*
 * Connects the sections list's paint events to static painters. Their return value tells the list
 * whether it still draws that part itself.
 */
#include "workflow/SongMapPainting.h"

#include "main_window/winMain.h"
#include "platform/base/UnhandledException.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/Graphics.h"

namespace workflow {

namespace {

void fillSurface(platform::Graphics &g, const QColor &color)
{
    g.SetDrawingColor(color);
    g.FillRectangle(0, 0, g.Width(), g.Height());
}

} // namespace

SongMapPainting::SongMapPainting(winMain &window, QObject *parent)
    : QObject(parent)
{
    platform::DesktopListBox *sections = window.lstSections();
    // Without the list no event is connected and nothing is painted.
    if (!sections)
        return;
    using platform::DesktopListBox;
    connect(sections, &DesktopListBox::PaintHeaderContent, this,
            [](DesktopListBox *, platform::Graphics &g, int column) {
                // handled starts false, so the list's own drawing stays on unless the painter
                // returns true.
                bool handled = false;
                platform::callGuarded([&] { handled = PaintHeaderContent(g, column); });
                return handled;
            });
    connect(sections, &DesktopListBox::PaintCellBackground, this,
            [](DesktopListBox *, platform::Graphics &g, int row, int column) {
                bool handled = false;
                platform::callGuarded([&] { handled = PaintCellBackground(g, row, column); });
                return handled;
            });
}

bool SongMapPainting::PaintHeaderContent(platform::Graphics &g, int /*column*/)
{
    g.SetBold(true);
    fillSurface(g, kHeaderFill);
    return false;
}

bool SongMapPainting::PaintCellBackground(platform::Graphics &g, int row, int /*column*/)
{
    // The stripes belong to the positions, not to the sections in them.
    if (row & 1)
        return false;
    // Rows 0, 2, 4 and so on get the band; odd rows returned above with the default background,
    // whatever section a move puts there.
    fillSurface(g, kEvenRowFill);
    return false;
}

} // namespace workflow
