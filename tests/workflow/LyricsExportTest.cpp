#include "LyricWorkspace.h"

#include "platform/ui/SaveFileDialog.h"
#include "shell/FileTypeGroup1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSaveFailed = QStringLiteral("Unable to save LRC file: ");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// --- Copy ---------------------------------------------------------------

TEST(CopyLyrics, BlankLyricsOnlyAskForLyrics)
{
    for (const QString &lyrics : {QString(), QStringLiteral(" \n\t \n")}) {
        LyricWorkspace w;
        w.window.lblStatus()->SetText("Ready");
        w.lyrics().SetText(lyrics);

        w.window.btnCopyLyrics()->click();

        EXPECT_EQ(w.seams.messageBoxes, QStringList{"Write or insert lyrics before copying."});
        EXPECT_TRUE(w.seams.clipboardTexts.isEmpty());
        EXPECT_EQ(w.window.lblStatus()->Text(), "Ready");
    }
}

TEST(CopyLyrics, CopiesTrimmedAndLeavesTheTextArea)
{
    LyricWorkspace w;
    const QString lyrics = withLineEndings("\n\n  Line one\n  Line two  \n ");
    w.lyrics().SetText(lyrics);
    w.window.lblStatus()->SetText("Song map updated.");

    w.window.btnCopyLyrics()->click();

    EXPECT_EQ(w.seams.clipboardTexts, QStringList{withLineEndings("Line one\n  Line two")});
    EXPECT_EQ(w.lyrics().Text(), lyrics);
    EXPECT_EQ(w.window.lblStatus()->Text(), "Lyrics copied to clipboard.");
    EXPECT_TRUE(w.seams.messageBoxes.isEmpty());
}

// --- Save ---------------------------------------------------------------

TEST(SaveLyrics, EmptyLyricsOpenNoDialog)
{
    LyricWorkspace w;
    w.window.btnSaveLyricsToFile()->click();

    EXPECT_EQ(w.seams.messageBoxes, QStringList{"No lyrics to save."});
    EXPECT_EQ(w.seams.saveDialogsShown, 0);
}

TEST(SaveLyrics, AsksForAPlainTextFile)
{
    LyricWorkspace w;
    std::optional<platform::SaveFileDialog::Request> asked;
    platform::SaveFileDialog::setHandler([&](const platform::SaveFileDialog::Request &request) {
        asked = request;
        return std::optional<QString>();
    });
    w.lyrics().SetText("words");

    w.window.btnSaveLyricsToFile()->click();

    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->title, "Save Lyrics to File");
    EXPECT_EQ(asked->suggestedName, QString());
    EXPECT_EQ(asked->nameFilter, FileTypeGroup1::Text().NameFilter());
    EXPECT_TRUE(asked->nameFilter.contains("*.txt"));
    EXPECT_EQ(asked->defaultSuffix, "txt");
    EXPECT_TRUE(w.seams.messageBoxes.isEmpty()); // cancelled: nothing to report
}

TEST(SaveLyrics, WritesTheLyricsByteForByte)
{
    const QStringList texts{withLineEndings("  Grüße — 雨の夜 🎸\n\tzweite Zeile \n"),
                            withLineEndings(" \t\n\n  ")};
    for (const QString &text : texts) {
        QTemporaryDir folder;
        LyricWorkspace w;
        w.lyrics().SetText(text);
        const QString path = folder.filePath("lyrics.txt");
        w.seams.nextSaveFileName = path;

        w.window.btnSaveLyricsToFile()->click();

        EXPECT_EQ(fileBytes(path), text.toUtf8()); // no byte-order mark, nothing added
        EXPECT_EQ(w.seams.messageBoxes,
                  QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
        EXPECT_EQ(w.lyrics().Text(), text);
    }
}

TEST(SaveLyrics, ReplacesALongerFileWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("song.txt");
    writeBytes(path, QByteArray(4096, 'o'));
    LyricWorkspace w;
    w.lyrics().SetText("short");
    w.seams.nextSaveFileName = path;

    w.window.btnSaveLyricsToFile()->click();

    EXPECT_EQ(fileBytes(path), "short");
}

// Makes this thread's file access that of an unprivileged user, so that
// permission bits hold even when the tests run as root.
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess()
    {
        if (geteuid() == 0) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    ~UnprivilegedFileAccess()
    {
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
    }
};

// Makes every write beyond the limit fail, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

// A user who may change the file but not the folder it is in.
struct UnprivilegedOnAFullDisk {
    UnprivilegedFileAccess user;
    FileSizeLimit disk{1024};
};

void takeNoNewFile(const QDir &folder)
{
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
}

// The old file is writable by anyone, its folder by no one.
QString writableFileInAFolderThatTakesNoNewFile(const QDir &folder)
{
    takeNoNewFile(folder);
    const QString path = folder.filePath("song.txt");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    return path;
}

const QString kNoSafeSave = QStringLiteral("This folder does not allow a safe save, as no new file can be "
                                           "created in it. The existing file was left unchanged.");

struct FailureCase {
    const char *what;
    // Prepares the folder and returns the path the writer picks.
    std::function<QString(const QDir &folder)> target;
    // Active while the file is written.
    std::function<std::shared_ptr<void>()> during = [] { return nullptr; };
    // The reason shown, where one particular reason is due.
    QString reason = QString();
};

class SaveFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailureTest, ReportsAndKeepsTheOldFile)
{
    QTemporaryDir temporary;
    QDir folder(temporary.path());
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             | QFile::ReadOther | QFile::ExeOther);
    const QByteArray old = "the old lyrics\n";
    writeBytes(folder.filePath("song.txt"), old);
    const QString path = GetParam().target(folder);
    const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);

    LyricWorkspace w;
    const QString lyrics = QString(63, QLatin1Char('x')).append(platform::kLineEnding).repeated(1024);
    w.lyrics().SetText(lyrics);
    w.seams.nextSaveFileName = path;
    {
        const auto active = GetParam().during();
        w.window.btnSaveLyricsToFile()->click();
    }
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(w.seams.messageBoxes.size(), 1);
    EXPECT_TRUE(w.seams.messageBoxes[0].startsWith(kSaveFailed)) << w.seams.messageBoxes[0].toStdString();
    const QString reason = w.seams.messageBoxes[0].mid(kSaveFailed.size());
    EXPECT_FALSE(reason.isEmpty() || reason == "Unknown error") << reason.toStdString();
    if (!GetParam().reason.isEmpty()) {
        EXPECT_EQ(reason, GetParam().reason);
    }
    EXPECT_EQ(fileBytes(folder.filePath("song.txt")), old);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_EQ(w.lyrics().Text(), lyrics);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SaveFailureTest,
    testing::Values(
        FailureCase{"folder without write permission",
                    [](const QDir &folder) {
                        takeNoNewFile(folder);
                        return folder.filePath("song.txt");
                    },
                    [] { return std::make_shared<UnprivilegedFileAccess>(); }},
        // Writing over the old file in place would already be a loss here:
        // nothing may be written, even where it would all fit.
        FailureCase{"writable file in a folder that takes no new file", writableFileInAFolderThatTakesNoNewFile,
                    [] { return std::make_shared<UnprivilegedFileAccess>(); }, kNoSafeSave},
        FailureCase{"writable file in a folder that takes no new file on a full disk",
                    writableFileInAFolderThatTakesNoNewFile,
                    [] { return std::make_shared<UnprivilegedOnAFullDisk>(); }, kNoSafeSave},
        FailureCase{"disk full while writing", [](const QDir &folder) { return folder.filePath("song.txt"); },
                    [] { return std::make_shared<FileSizeLimit>(1024); }},
        FailureCase{"missing folder",
                    [](const QDir &folder) { return folder.filePath("gone/song.txt"); }},
        FailureCase{"folder in place of file",
                    [](const QDir &folder) {
                        folder.mkdir("album");
                        return folder.filePath("album");
                    }}),
    NameFromWhat());

// A device is written in place, never replaced by a regular file. As root
// the test writes to its own copy of /dev/full, so that a fault could only
// ever replace that copy.
TEST(SaveLyrics, FullDeviceReportsTheFailure)
{
    QTemporaryDir folder;
    QString device = QStringLiteral("/dev/full");
    if (geteuid() == 0) {
        device = folder.filePath("full");
        struct stat system {};
        if (stat("/dev/full", &system) != 0
            || mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, system.st_rdev) != 0)
            GTEST_SKIP() << "cannot make a full device here";
    } else if (!QFileInfo::exists(device)) {
        GTEST_SKIP() << "no /dev/full here";
    }
    LyricWorkspace w;
    w.lyrics().SetText("words");
    w.seams.nextSaveFileName = device;

    w.window.btnSaveLyricsToFile()->click();

    ASSERT_EQ(w.seams.messageBoxes.size(), 1);
    EXPECT_TRUE(w.seams.messageBoxes[0].startsWith(kSaveFailed)) << w.seams.messageBoxes[0].toStdString();
    EXPECT_GT(w.seams.messageBoxes[0].size(), kSaveFailed.size());
    EXPECT_FALSE(QFileInfo(device).isFile());
}

} // namespace
