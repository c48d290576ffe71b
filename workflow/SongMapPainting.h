#pragma once

#include <QColor>
#include <QObject>

class winMain;

namespace platform {
class DesktopListBox;
class Graphics;
} // namespace platform

namespace workflow {

// The song map's look: grey header cells with bold captions, and every row
// with an even index on a light green band under the list's own selection
// highlight and text.
class SongMapPainting : public QObject {
    Q_OBJECT

public:
    static constexpr QColor kHeaderFill{0xD2, 0xD2, 0xD2};
    static constexpr QColor kEvenRowFill{0xC1, 0xFF, 0xC1};

    // Hooks the sections list's header and cell paint events.
    explicit SongMapPainting(winMain &window, QObject *parent = nullptr);

    // Both leave the rest of the drawing to the list: they return false.
    static bool PaintHeaderContent(platform::Graphics &g, int column);
    static bool PaintCellBackground(platform::Graphics &g, int row, int column);
};

} // namespace workflow
