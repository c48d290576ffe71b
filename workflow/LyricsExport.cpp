#include "workflow/LyricsExport.h"

#include "main_window/winMain.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Text.h"
#include "platform/files/FileSaving.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SaveFileDialog.h"
#include "shell/FileTypeGroup1.h"
#include "workflow/ControlHooks.h"
#include "workflow/ShownText.h"

#include <QDir>
#include <QFileInfo>

namespace workflow {

LyricsExport::LyricsExport(winMain &window, platform::DiskWrites &disk, QObject *parent)
    : QObject(parent), m_window(window), m_disk(disk)
{
    hookPressed(window.btnCopyLyrics(), this, [this] { CopyLyricsToClipboard(); });
    hookPressed(window.btnSaveLyricsToFile(), this, [this] { saveLyricsToFile(); });
}

void LyricsExport::CopyLyricsToClipboard()
{
    platform::DesktopTextArea *lyrics = m_window.txtLyrics();
    if (!lyrics)
        return;
    const QString text = platform::trim(lyrics->Text());
    if (text.isEmpty()) {
        platform::MessageBox::show(QStringLiteral("Write or insert lyrics before copying."));
        return;
    }
    platform::Clipboard::setText(text);
    if (platform::DesktopLabel *status = m_window.lblStatus())
        status->SetText(QStringLiteral("Lyrics copied to clipboard."));
}

void LyricsExport::saveLyricsToFile()
{
    platform::DesktopTextArea *lyrics = m_window.txtLyrics();
    if (!lyrics)
        return;
    // Saved exactly as it stands: whitespace-only lyrics are lyrics too.
    const QString text = lyrics->Text();
    if (text.isEmpty()) {
        platform::MessageBox::show(QStringLiteral("No lyrics to save."));
        return;
    }

    const FileType &plainText = FileTypeGroup1::Text();
    const std::optional<QString> path = platform::SaveFileDialog::getSaveFileName({
        .title = QStringLiteral("Save Lyrics to File"),
        .suggestedName = QString(),
        .nameFilter = plainText.nameFilter(),
        .defaultSuffix = plainText.defaultSuffix(),
    });
    if (!path)
        return;

    try {
        platform::saveFileSafely(*path, text.toUtf8(), m_disk);
        platform::MessageBox::show(QStringLiteral("Lyrics file saved: ")
                                   + QDir::toNativeSeparators(QFileInfo(*path).absoluteFilePath()));
    } catch (const platform::RuntimeException &error) {
        platform::MessageBox::show(QStringLiteral("Unable to save LRC file: ") + shownReason(error.message()));
    }
}

} // namespace workflow
