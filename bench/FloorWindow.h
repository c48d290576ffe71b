#pragma once

#include <QMainWindow>

// What the start-up benchmark holds the program against: a plain Qt Widgets
// window as a stock application would build it, of the main window's size,
// with the same kinds of controls in the same places and with the same
// texts (a menu bar, labels, buttons, plain-text edits, line edits, combo
// boxes and lists), on Qt's own fonts, colours and behaviour. Each control
// carries the name of the main window's control it stands for.
class FloorWindow : public QMainWindow {
public:
    FloorWindow();
};
