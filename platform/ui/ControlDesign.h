#pragma once

#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/EdgeLockLayout.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace platform {

enum class ControlKind { Label, TextArea, TextField, PopupMenu, ListBox, CustomButton, Rectangle };

struct ListBoxDesign {
    int columnCount = 1;
    QString columnWidths;
    bool hasHeader = false;
    QString initialValue;
    bool allowResizableColumns = false;
};

// The scroll bars of a text area or list box. A bar the control has is
// always shown, inactive while everything fits, unless it may auto-hide: then
// it shows only while there is something to scroll to.
struct ScrollbarDesign {
    bool vertical = false;
    bool horizontal = false;
    bool autoHide = false;
};

// The designer values of one control, as a window's design table lists them.
struct ControlDesign {
    QString name;
    ControlKind kind = ControlKind::Label;
    QRect geometry;
    EdgeLocks locks;
    int tabIndex = 0;
    // Reached with the Tab key; controls without it still take focus by click.
    bool tabStop = false;
    // Text of a label or text control, caption of a button.
    QString text;
    QString fontName = QStringLiteral("System");
    double fontSize = 0;
    bool bold = false;
    bool underline = false;
    bool multiline = false;
    // Colours set before the other values: the text and background of labels
    // and text controls, the border and fill of rectangles.
    std::optional<QColor> textColor;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> borderColor;
    std::optional<QColor> fillColor;
    QString tooltip;
    QString hint;
    double lineSpacing = 1.0;
    // Text areas only: misspelled words are underlined.
    bool allowSpellChecking = false;
    ScrollbarDesign scrollbars;
    double borderThickness = 1.0;
    ListBoxDesign list;
    ButtonStyle buttonStyle;
    bool acceptFocus = false;
};

// Makes the control in the container, named by its design: its colours
// first, then its other designer values; its geometry and edge locks go to
// the container's layout.
QWidget *createControl(QWidget &container, EdgeLockLayout &layout, const ControlDesign &design);

// Chains the focus order of the controls that take the focus by tab index;
// equal indices keep the order given.
void setTabOrderByIndex(std::vector<std::pair<int, QWidget *>> controls);

} // namespace platform
