#include "workflow/LyricsExport.h"

#include "main_window/winMain.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Text.h"
#include "platform/files/FileSaving.h"
#include "platform/files/SaveFailure.h"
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
#include <optional>
#include <utility>

namespace workflow {

namespace {

const QString kSaveFailed = QStringLiteral("Unable to save LRC file: ");

void showNoMemory(const QString &whatWasLeft)
{
    platform::MessageBox::show(kSaveFailed + QStringLiteral("There was not enough memory for the save. ")
                               + whatWasLeft);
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
    // Memory may run out anywhere until the save returns: in taking the
    // text and in the dialog, before any file is chosen; in the save before
    // it touches the file (later the save itself says what the file holds).
    std::optional<Chosen> chosen;
    try {
        chosen = chooseLyricsAndFile();
    } catch (const std::bad_alloc &) {
        showNoMemory(QStringLiteral("Nothing was saved."));
        return;
    }
    if (!chosen)
        return;
    QString confirmation;
    try {
        confirmation = saveAndConfirm(*chosen);
    } catch (const std::bad_alloc &) {
        showNoMemory(platform::kNothingSaved);
        return;
    } catch (const platform::RuntimeException &error) {
        platform::MessageBox::show(kSaveFailed + shownReason(error.message()));
        return;
    }
    platform::MessageBox::show(confirmation);
}

std::optional<LyricsExport::Chosen> LyricsExport::chooseLyricsAndFile()
{
    platform::DesktopTextArea *lyrics = m_window.txtLyrics();
    if (!lyrics)
        return std::nullopt;
    // Saved exactly as it stands: whitespace-only lyrics are lyrics too.
    QString text = lyrics->Text();
    if (text.isEmpty()) {
        platform::MessageBox::show(QStringLiteral("No lyrics to save."));
        return std::nullopt;
    }

    const FileType &plainText = FileTypeGroup1::Text();
    std::optional<QString> path = platform::SaveFileDialog::getSaveFileName({
        .title = QStringLiteral("Save Lyrics to File"),
        .suggestedName = QString(),
        .nameFilter = plainText.nameFilter(),
        .defaultSuffix = plainText.defaultSuffix(),
    });
    if (!path)
        return std::nullopt;
    return Chosen{std::move(text), std::move(*path)};
}

QString LyricsExport::saveAndConfirm(const Chosen &chosen)
{
    // Made before the save, so that nothing but showing it is left to do
    // once the file holds the lyrics.
    QString confirmation =
        QStringLiteral("Lyrics file saved: ") + QDir::toNativeSeparators(QFileInfo(chosen.path).absoluteFilePath());
    platform::saveFileSafely(chosen.path, chosen.lyrics.toUtf8(), m_disk);
    return confirmation;
}

} // namespace workflow
