/*
 * Answers through the installed handler when one is set; otherwise it runs a modal save dialog
 * over the active window and returns the first chosen path, or nothing on cancel.
 */
#include "platform/ui/SaveFileDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace platform {

std::optional<QString> SaveFileDialog::getSaveFileName(const Request &request)
{
    if (s_handler)
        return s_handler(request);

    QFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Clearing this option makes the dialog ask before it replaces an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!request.nameFilter.isEmpty())
        dialog.setNameFilter(request.nameFilter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
