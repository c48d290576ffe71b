#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

// Replaces every modal or system seam of the program for the lifetime of the
// object and records what went through it; the destructor restores them.
// Message boxes never block, the save dialog answers with nextSaveFileName.
class SeamCapture {
public:
    SeamCapture();
    ~SeamCapture();
    SeamCapture(const SeamCapture &) = delete;
    SeamCapture &operator=(const SeamCapture &) = delete;

    QStringList messageBoxes;
    QStringList clipboardTexts;
    std::vector<QUrl> openedUrls;
    QStringList debugLines;
    QStringList unhandledExceptions;

    // What the next save dialog answers; nullopt means "cancelled".
    std::optional<QString> nextSaveFileName;
    int saveDialogsShown = 0;
    QString lastSaveDialogFilter;
};
