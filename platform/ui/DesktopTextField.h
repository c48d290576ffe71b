#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

namespace platform {

// A single-line plain-text field of any length, with an optional hint shown
// while empty.
class DesktopTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit DesktopTextField(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString &text) { setText(text); }

    QString Hint() const { return placeholderText(); }
    void SetHint(const QString &hint) { setPlaceholderText(hint); }

    void SetFocus() { setFocus(Qt::OtherFocusReason); }

    void SetTextColor(const QColor &color);
    void SetBackgroundColor(const QColor &color);
};

} // namespace platform
