#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QPainter;

namespace platform {

// How a push button paints itself. The defaults are the program's push-button
// style: a pale yellow face with a red border and black caption, grey when
// disabled, with rounded corners.
struct ButtonStyle {
    QColor buttonColor{0xFF, 0xFF, 0xD9};
    QColor buttonDownColor{0xFF, 0xFF, 0xD9};
    QColor buttonHoverColor{0xFF, 0xFF, 0xD9};
    bool hasHoverColor = false;
    QColor textColor{0x00, 0x00, 0x00};
    QColor borderColor{0xFF, 0x00, 0x00};
    QColor disabledButtonColor{0xB0, 0xB0, 0xB0};
    QColor disabledTextColor{0xE0, 0xE0, 0xE0};
    QColor disabledBorderColor{0x00, 0x00, 0x00};
    bool hasBorder = true;
    // Diameter of the corner arcs, in pixels.
    double arcSize = 8.0;
};

// A push button that paints its own face, border and centred caption (made
// smaller when it would not fit). It raises Pressed when clicked while
// enabled, never while disabled, and by default takes no keyboard focus.
class DesktopCustomButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit DesktopCustomButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    const ButtonStyle &Style() const { return m_style; }
    void SetStyle(const ButtonStyle &style);

    void SetAcceptFocus(bool accept);

    QSize sizeHint() const override;

signals:
    void Pressed(platform::DesktopCustomButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor faceColor() const;
    void drawCaption(QPainter &painter) const;
    double captionScale() const;

    ButtonStyle m_style;
    bool m_hovered = false;
};

} // namespace platform
