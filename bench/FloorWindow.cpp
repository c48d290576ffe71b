/*
 * Builds a stock Qt window laid out like the main window, for comparison against it. The
 * constructor gives it the main window's background colour and a three-menu bar. It then makes one
 * plain Qt widget for each control design, named and placed as the design says. plainControl()
 * picks the widget class from the design's kind.
 */
#include "bench/FloorWindow.h"

#include "main_window/winMain.h"
#include "main_window/winMainDesign.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QWidget *plainControl(const platform::ControlDesign &design, QWidget *parent)
{
    using platform::ControlKind;
    switch (design.kind) {
    case ControlKind::Label:
        return new QLabel(design.text, parent);
    case ControlKind::TextArea:
        return new QPlainTextEdit(parent);
    case ControlKind::TextField:
        return new QLineEdit(parent);
    case ControlKind::PopupMenu:
        return new QComboBox(parent);
    case ControlKind::ListBox:
        // A list of more than one column becomes a tree widget whose headers come from the initial
        // value split at tabs, so "Title\tArtist" gives two columns.
        if (design.list.columnCount > 1) {
            auto *table = new QTreeWidget(parent);
            table->setHeaderLabels(design.list.initialValue.split(u'\t'));
            return table;
        }
        return new QListWidget(parent);
    case ControlKind::CustomButton:
        return new QPushButton(design.text, parent);
    case ControlKind::Rectangle: {
        auto *line = new QFrame(parent);
        line->setFrameShape(QFrame::Box);
        return line;
    }
    }
    // Reached for a kind the switch does not name; a plain widget still gives the caller a control
    // to name and place.
    return new QWidget(parent);
}

} // namespace

FloorWindow::FloorWindow()
{
    QPalette palette = this->palette();
    // The main window's background, which tells an outside observer that the frame is there.
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xCA));
    setPalette(palette);

    for (const char *title : {"&File", "&Edit", "&Help"})
        menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Item"));

    auto *content = new QWidget(this);
    setCentralWidget(content);
    for (const platform::ControlDesign &design : winMainControlDesigns()) {
        QWidget *control = plainControl(design, content);
        control->setObjectName(design.name);
        control->setGeometry(design.geometry);
    }
    // The menu bar takes its height from the window, so its hint is added to keep the content area
    // at the design size.
    resize(winMain::kDesignSize + QSize(0, menuBar()->sizeHint().height()));
}
