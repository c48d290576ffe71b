#pragma once

#include <QImage>
#include <QString>

namespace platform {

// The files shipped beside the program (the user guide, pictures). They are
// looked up in the executable's folder; tests point the lookup at a folder of
// their own, or at one that holds nothing.
class ApplicationFiles {
public:
    // The folder the application's files are read from.
    static QString folder();

    // Opens a shipped picture by name; a null image when the file is missing
    // or cannot be decoded.
    static QImage openPicture(const QString &fileName);

    // An empty folder restores the executable's folder.
    static void setFolder(const QString &folder) { s_folder = folder; }

private:
    static inline QString s_folder;
};

} // namespace platform
