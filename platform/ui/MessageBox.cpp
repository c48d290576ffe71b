/*
 * Passes the text to the installed handler if one is set; otherwise it shows the text in a
 * blocking plain-text dialog over the active window.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

void MessageBox::show(const QString &text)
{
    if (s_handler) {
        s_handler(text);
        return;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace platform
