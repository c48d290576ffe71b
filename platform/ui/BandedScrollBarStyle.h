#pragma once

#include <QProxyStyle>

class QScrollBar;

namespace platform {

// Draws vertical scroll bars as the application's style does, in bands at
// most kBandLength pixels tall. Qt's raster engine hands a fill or a line of
// more than about a hundred rows to its thread pool and waits for it, and
// Fusion fills the whole groove of a bar with a gradient and edges it with a
// line: a text area's always-shown bar started the pool's threads for the
// window's first frame. Band by band the pixels are the same.
class BandedScrollBarStyle : public QProxyStyle {
public:
    static constexpr int kBandLength = 64;

    // Draws the bar in bands from now on, while it stands upright.
    static void applyTo(QScrollBar &bar);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    explicit BandedScrollBarStyle(QStyle *base);
};

} // namespace platform
