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

#include <new>

namespace workflow {

namespace {

// Memory running out before anything is written fails the save as any
// other reason does; the saver itself reports it where it runs out later.
void saveText(const QString &path, const QString &text, platform::DiskWrites &disk)
{
    try {
        platform::saveFileSafely(path, text.toUtf8(), disk);
    } catch (const std::bad_alloc &) {
        throw platform::RuntimeException(QStringLiteral("There was not enough memory for the save. Nothing was "
                                                        "saved, and any file at that place was left as it was."));
    }
}

} // namespace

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
        saveText(*path, text, m_disk);
        platform::MessageBox::show(QStringLiteral("Lyrics file saved: ")
                                   + QDir::toNativeSeparators(QFileInfo(*path).absoluteFilePath()));
    } catch (const platform::RuntimeException &error) {
        platform::MessageBox::show(QStringLiteral("Unable to save LRC file: ") + shownReason(error.message()));
    }
}

} // namespace workflow
