#pragma once

#include <QObject>
#include <QString>

#include <optional>

class winMain;

namespace platform {
class DiskWrites;
}

namespace workflow {

// The two ways the lyrics leave the program: the clipboard and a text file.
class LyricsExport : public QObject {
    Q_OBJECT

public:
    // Hooks the Pressed events of "Copy Lyrics to Clipboard" and "Save
    // Lyrics to File". Saved files go to the disk through the given calls.
    LyricsExport(winMain &window, platform::DiskWrites &disk, QObject *parent = nullptr);

    // Puts the lyrics, trimmed at both ends, on the clipboard and confirms it
    // in the status line; blank lyrics only show a message.
    void CopyLyricsToClipboard();
    // Asks for a plain-text file and writes the lyrics to it exactly as they
    // stand, in UTF-8. A file at that place is replaced only once the new
    // text is written in full, or written in place with its old text put
    // back on a failure; any failure is reported with what the file holds.
    void saveLyricsToFile();

private:
    struct Chosen {
        QString lyrics;
        QString path;
    };
    // Takes the lyrics and asks for the file; gives nothing where there was
    // nothing to save or the writer cancelled.
    std::optional<Chosen> chooseLyricsAndFile();
    // Saves the lyrics to the file; gives the confirmation to show.
    QString saveAndConfirm(const Chosen &chosen);

    winMain &m_window;
    platform::DiskWrites &m_disk;
};

} // namespace workflow
