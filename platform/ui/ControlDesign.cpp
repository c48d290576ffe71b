/*
 * Turns a ControlDesign into a widget. createOfKind picks one builder per kind, and each builder
 * applies colours before text and its other values. createControl then sets the name, font and
 * tooltip and hands the geometry and edge locks to the layout. Text areas and list boxes share the
 * scroll bar setup, which also gives their vertical bar the banded style. Once the controls exist,
 * setTabOrderByIndex chains those that take focus in the order of their design index.
 */
#include "platform/ui/ControlDesign.h"

#include "platform/ui/Appearance.h"
#include "platform/ui/BandedScrollBarStyle.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopPopupMenu.h"
#include "platform/ui/DesktopRectangle.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/DesktopTextField.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace platform {

namespace {

Qt::FocusPolicy focusPolicy(const ControlDesign &design)
{
    // Controls that are not tab stops get ClickFocus rather than NoFocus, so setTabOrderByIndex
    // still keeps them in the chain.
    return design.tabStop ? Qt::StrongFocus : Qt::ClickFocus;
}

Qt::ScrollBarPolicy scrollbarPolicy(bool hasBar, bool autoHide)
{
    if (!hasBar)
        return Qt::ScrollBarAlwaysOff;
    // With a bar, autoHide chooses AsNeeded; otherwise the bar stays shown even when everything
    // fits.
    return autoHide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
}

void applyScrollbars(QAbstractScrollArea &control, const ScrollbarDesign &design)
{
    control.setVerticalScrollBarPolicy(scrollbarPolicy(design.vertical, design.autoHide));
    control.setHorizontalScrollBarPolicy(scrollbarPolicy(design.horizontal, design.autoHide));
    // Only the vertical bar gets the banded style; horizontal bars would be drawn unchanged by
    // that style anyway.
    BandedScrollBarStyle::applyTo(*control.verticalScrollBar());
}

template <typename TextControl>
void applyTextControlColors(TextControl &control, const ControlDesign &design)
{
    // Only the colours the design sets are applied; an unset colour leaves the control's own.
    if (design.backgroundColor)
        control.SetBackgroundColor(*design.backgroundColor);
    if (design.textColor)
        control.SetTextColor(*design.textColor);
}

QWidget *createLabel(QWidget &container, const ControlDesign &design)
{
    auto *label = new DesktopLabel(&container);
    if (design.textColor)
        label->SetTextColor(*design.textColor);
    label->SetText(design.text);
    // The design's multiline value is read only here, as the label's word wrap.
    label->setWordWrap(design.multiline);
    return label;
}

QWidget *createTextArea(QWidget &container, const ControlDesign &design)
{
    auto *area = new DesktopTextArea(&container);
    applyTextControlColors(*area, design);
    area->setFocusPolicy(focusPolicy(design));
    area->SetLineSpacing(design.lineSpacing);
    area->SetAllowSpellChecking(design.allowSpellChecking);
    applyScrollbars(*area, design.scrollbars);
    area->SetText(design.text);
    return area;
}

QWidget *createTextField(QWidget &container, const ControlDesign &design)
{
    auto *field = new DesktopTextField(&container);
    applyTextControlColors(*field, design);
    field->setFocusPolicy(focusPolicy(design));
    field->SetHint(design.hint);
    field->SetText(design.text);
    return field;
}

QWidget *createPopupMenu(QWidget &container, const ControlDesign &design)
{
    auto *popup = new DesktopPopupMenu(&container);
    popup->setFocusPolicy(focusPolicy(design));
    return popup;
}

QWidget *createListBox(QWidget &container, const ControlDesign &design)
{
    auto *list = new DesktopListBox(&container);
    list->setFocusPolicy(focusPolicy(design));
    list->SetColumnCount(design.list.columnCount);
    list->SetColumnWidths(design.list.columnWidths);
    list->SetHasHeader(design.list.hasHeader);
    list->SetInitialValue(design.list.initialValue);
    list->SetAllowResizableColumns(design.list.allowResizableColumns);
    applyScrollbars(*list, design.scrollbars);
    return list;
}

QWidget *createButton(QWidget &container, const ControlDesign &design)
{
    // Unlike the text controls, a button gets no focus policy from tabStop here; acceptFocus goes
    // to the button instead.
    auto *button = new DesktopCustomButton(&container);
    button->SetStyle(design.buttonStyle);
    button->SetAcceptFocus(design.acceptFocus);
    button->SetCaption(design.text);
    return button;
}

QWidget *createRectangle(QWidget &container, const ControlDesign &design)
{
    auto *rectangle = new DesktopRectangle(&container);
    if (design.borderColor)
        rectangle->SetBorderColor(*design.borderColor);
    if (design.fillColor)
        rectangle->SetFillColor(*design.fillColor);
    rectangle->SetBorderThickness(design.borderThickness);
    return rectangle;
}

QWidget *createOfKind(QWidget &container, const ControlDesign &design)
{
    switch (design.kind) {
    case ControlKind::Label:
        return createLabel(container, design);
    case ControlKind::TextArea:
        return createTextArea(container, design);
    case ControlKind::TextField:
        return createTextField(container, design);
    case ControlKind::PopupMenu:
        return createPopupMenu(container, design);
    case ControlKind::ListBox:
        return createListBox(container, design);
    case ControlKind::CustomButton:
        return createButton(container, design);
    case ControlKind::Rectangle:
        return createRectangle(container, design);
    }
    return nullptr;
}

} // namespace

QWidget *createControl(QWidget &container, EdgeLockLayout &layout, const ControlDesign &design)
{
    QWidget *control = createOfKind(container, design);
    control->setObjectName(design.name);
    // A control that already has its font from the container keeps it: a
    // change of font makes a pop-up menu build its list and a text area lay
    // out its text again.
    const QFont font = designerFont(design.fontName, design.fontSize, design.bold, false, design.underline);
    if (control->font() != font)
        control->setFont(font);
    control->setToolTip(design.tooltip);
    layout.addWidget(control, design.geometry, design.locks);
    return control;
}

// The list is taken by value, so removing and sorting entries leaves the caller's list unchanged.
void setTabOrderByIndex(std::vector<std::pair<int, QWidget *>> controls)
{
    // Only controls that take the focus have a place in the focus chain.
    std::erase_if(controls, [](const auto &control) { return control.second->focusPolicy() == Qt::NoFocus; });
    // stable_sort keeps the caller's order among equal indices: (2,A), (1,B), (2,C) chains B, then
    // A, then C.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each control is linked after the one before it; with zero or one control nothing is set.
    for (size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1].second, controls[i].second);
}

} // namespace platform
