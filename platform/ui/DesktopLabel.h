#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace platform {

// A text label. Its text is always shown as plain text: names and statuses
// come from the service and the writer, never markup.
class DesktopLabel : public QLabel {
    Q_OBJECT

public:
    explicit DesktopLabel(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString &text) { setText(text); }

    void SetTextColor(const QColor &color);
};

} // namespace platform
