#pragma once

#include <QAbstractButton>
#include <QColor>

namespace platform {

// A push button drawn as a raised bevel in a colour of its own, with a centred
// caption. It sinks while held down and raises Pressed when released over it.
class DesktopBevelButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit DesktopBevelButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }

    QColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const QColor &color);
    QColor TextColor() const { return m_textColor; }
    void SetTextColor(const QColor &color);

    QSize sizeHint() const override;

signals:
    void Pressed(platform::DesktopBevelButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backgroundColor{0xC0, 0xC0, 0xC0};
    QColor m_textColor{0x00, 0x00, 0x00};
};

} // namespace platform
