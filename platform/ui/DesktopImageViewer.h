#pragma once

#include <QImage>
#include <QWidget>

namespace platform {

// Shows one picture stretched over the whole control, or nothing. A press
// anywhere on it raises MouseDown with the press position; the press itself is
// left unhandled, so it travels on to the parent like any other.
class DesktopImageViewer : public QWidget {
    Q_OBJECT

public:
    explicit DesktopImageViewer(QWidget *parent = nullptr);

    // The picture shown; a null image when there is none.
    const QImage &Image() const { return m_image; }
    void SetImage(const QImage &image);

signals:
    void MouseDown(platform::DesktopImageViewer *sender, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
};

} // namespace platform
