#include "workflow/LyricsExport.h"

#include "main_window/winMain.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SaveFileDialog.h"
#include "shell/FileTypeGroup1.h"
#include "workflow/ControlHooks.h"
#include "workflow/ShownText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace workflow {

namespace {

void requireSuccess(bool succeeded, const QFileDevice &file)
{
    if (!succeeded)
        throw platform::RuntimeException(file.errorString());
}

// Writes every byte. A short write is retried with the rest, so that a disk
// that fills up reports its own reason.
void writeAll(QFileDevice &file, const QByteArray &bytes)
{
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        requireSuccess(count > 0, file);
        written += count;
    }
}

const QString kFolderRefusesSafeSave = QStringLiteral(
    "This folder does not allow a safe save, as no new file can be created in it. "
    "The existing file was left unchanged.");

// Opens the file for writing without changing it, to learn whether the file
// itself would take the text.
bool isWritableInPlace(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly);
}

void writeTextFile(const QString &path, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or the like is written in place: renaming a temporary
        // file over it would replace the device itself.
        QFile file(path);
        requireSuccess(file.open(QIODevice::WriteOnly), file);
        writeAll(file, bytes);
        requireSuccess(file.flush(), file);
        return;
    }
    // The whole text goes to a file beside the old one, which takes its
    // place only once every byte is written: a failure leaves the old file
    // as it was. Where the folder takes no new file, nothing is written, as
    // writing over the old file directly would lose it to any failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (target.isFile() && isWritableInPlace(path))
            throw platform::RuntimeException(kFolderRefusesSafeSave);
        throw platform::RuntimeException(file.errorString());
    }
    writeAll(file, bytes);
    requireSuccess(file.commit(), file);
}

} // namespace

LyricsExport::LyricsExport(winMain &window, QObject *parent)
    : QObject(parent), m_window(window)
{
    HookPressed(window.btnCopyLyrics(), this, [this] { CopyLyricsToClipboard(); });
    HookPressed(window.btnSaveLyricsToFile(), this, [this] { SaveLyricsToFile(); });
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

void LyricsExport::SaveLyricsToFile()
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
        .nameFilter = plainText.NameFilter(),
        .defaultSuffix = plainText.DefaultSuffix(),
    });
    if (!path)
        return;

    try {
        writeTextFile(*path, text);
        platform::MessageBox::show(QStringLiteral("Lyrics file saved: ")
                                   + QDir::toNativeSeparators(QFileInfo(*path).absoluteFilePath()));
    } catch (const platform::RuntimeException &error) {
        platform::MessageBox::show(QStringLiteral("Unable to save LRC file: ") + ShownReason(error.message()));
    }
}

} // namespace workflow
