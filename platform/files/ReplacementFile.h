#pragma once

#include "platform/files/Descriptor.h"

#include <QByteArray>

#include <sys/types.h>

namespace platform {

// A new file in a folder, to take the place of a file there once it is
// written in full. Where the file system allows it (ext4, XFS, Btrfs,
// tmpfs), the file has no name until then, so that a save cut short leaves
// nothing behind; elsewhere it has a short hidden name of its own, which is
// removed again unless the file takes the old one's place. Short names fit
// any folder that holds the old name.
class ReplacementFile {
public:
    // The folder stays open for as long as the file is used.
    ReplacementFile(int folder, mode_t mode);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // The reason the file could not be made, or 0. EEXIST means that no
    // free name was found.
    int creationError() const { return m_creationError; }
    int descriptor() const { return m_file.get(); }

    // Links an unnamed file into the folder under a short name once it is
    // written, just before it takes the old file's place. Gives the reason
    // where it cannot, or 0; EEXIST again means that no free name was found.
    int linkIntoFolder();
    void close() { m_file.close(); }
    // Puts the closed file in the place of the named file in the folder;
    // gives false, with errno set, where it cannot.
    bool replace(const QByteArray &name);

private:
    template <typename Make>
    static int makeUnderFreeName(QByteArray &picked, Make make);

    int m_folder;
    Descriptor m_file;
    int m_creationError = 0;
    // Empty while the file has no name.
    QByteArray m_name;
    bool m_placed = false;
};

} // namespace platform
