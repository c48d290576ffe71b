#pragma once

#include <QFileInfo>
#include <QString>

class QCoreApplication;

// The application object: the program's version data and its executable.
// There is one for the whole run, reached through App::instance(); it holds
// constant data only, so it is usable before, during and after Qt's own
// application object exists.
class App {
public:
    static App &instance();

    App(const App &) = delete;
    App &operator=(const App &) = delete;

    qint64 MajorVersion() const { return 1; }
    qint64 MinorVersion() const { return 0; }
    qint64 BugVersion() const { return 0; }
    qint64 NonReleaseVersion() const { return 0; }
    // 3 is the final (release) stage.
    qint64 StageCode() const { return 3; }
    // The maker's name.
    QString LongVersion() const { return QStringLiteral("Tarnwell Software"); }
    QString ShortVersion() const { return QStringLiteral("1.0.0.0"); }
    QString PackageInfo() const { return {}; }

    // The running program's executable file.
    QFileInfo ExecutableFile() const;

    // The product name under which the desktop knows the program.
    static QString ProductName() { return QStringLiteral("Quillbrook"); }

    // Gives Qt's application object the program's name, version, maker and
    // desktop entry, which window titles, settings paths and the desktop use.
    void describe(QCoreApplication &application) const;

private:
    App() = default;
};
