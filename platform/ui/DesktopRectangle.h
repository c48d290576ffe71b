/*
 * Declares a widget that draws a filled, bordered rectangle from four properties, with a getter
 * and a repainting setter for each.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace platform {

// A filled rectangle with a border, used as a separator line.
class DesktopRectangle : public QWidget {
    Q_OBJECT

public:
    explicit DesktopRectangle(QWidget *parent = nullptr);

    QColor FillColor() const { return m_fillColor; }
    void SetFillColor(const QColor &color);
    QColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(const QColor &color);
    double BorderThickness() const { return m_borderThickness; }
    void SetBorderThickness(double thickness);
    double CornerSize() const { return m_cornerSize; }
    void SetCornerSize(double size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // By default it is solid black with a one-pixel black border and square corners.
    QColor m_fillColor = Qt::black;
    QColor m_borderColor = Qt::black;
    double m_borderThickness = 1.0;
    // This is the diameter of the corner arcs in pixels, halved when painting; 0 means square
    // corners.
    double m_cornerSize = 0.0;
};

} // namespace platform
