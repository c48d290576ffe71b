#include "LyricWorkspace.h"
#include "SaveInChild.h"

#include "AccessList.h"
#include "DiskWithRoom.h"
#include "FileSizeLimit.h"
#include "MemoryShortage.h"
#include "ObservedDisk.h"
#include "ParentStep.h"
#include "PeakMemory.h"
#include "PipeReaderLater.h"
#include "RefusedCalls.h"
#include "SmallFileSystem.h"
#include "TestFiles.h"
#include "TimeAgainstDeadline.h"
#include "WatchedSyncDisk.h"

#include "platform/files/DiskWrites.h"
#include "platform/files/FileSaving.h"
#include "platform/files/SaveFailure.h"
#include "platform/ui/SaveFileDialog.h"
#include "shell/FileTypeGroup1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <malloc.h>
#include <new>
#include <optional>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kSaveFailed = QStringLiteral("Unable to save LRC file: ");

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
    EXPECT_EQ(asked->nameFilter, FileTypeGroup1::Text().nameFilter());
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

constexpr uid_t kNobody = 65534;

// An unprivileged writer, for the rows where permission bits must hold.
const Writer kUnprivileged{kNobody, kNobody};

constexpr uid_t kWriter = 4242;
constexpr uid_t kBandmate = 4545;
constexpr gid_t kBand = 4343;

// A group id that names no group here, so that a message shows it as a number.
gid_t unlistedGroup()
{
    gid_t group = 4444;
    while (getgrgid(group))
        ++group;
    return group;
}

const gid_t kStrangers = unlistedGroup();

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

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a failure before the save touched anything says of the file there.
const QString kUnchanged = QStringLiteral("The existing file was left unchanged.");
const QString kNothingSaved = QStringLiteral("Nothing was saved, and any file at that place was left as it was.");

QString leftUnchanged(const QString &reason)
{
    return reason + ". " + kUnchanged;
}

QString nothingSaved(int error)
{
    return reasonOf(error) + ". " + kNothingSaved;
}

// Whether a refusal says what the file holds after it, never a bare reason.
bool saysWhatTheFileHolds(const QString &reason)
{
    const QString endings[] = {kUnchanged, kNothingSaved, QStringLiteral("Nothing was written.")};
    return std::any_of(std::begin(endings), std::end(endings),
                       [&](const QString &ending) { return reason.endsWith(ending); });
}

QString writtenBack(int error)
{
    return QStringLiteral("The lyrics could not be written into the file (%1), and what had been written was put "
                          "back. The existing file was left unchanged.")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString notPutBack(int error, int restoreError)
{
    return QStringLiteral("The lyrics could not be written into the file (%1), and its old text could not be put "
                          "back (%2), so the file may no longer be as it was.")
        .arg(reasonOf(error), reasonOf(restoreError));
}

// The file's text is back, but not the room the save took on the disk.
QString roomKept(int error, int giveBackError)
{
    return QStringLiteral("The lyrics could not be written into the file (%1). It holds its old text, but the room "
                          "taken for the lyrics could not be given back to the disk (%2).")
        .arg(reasonOf(error), reasonOf(giveBackError));
}

// What a folder's sync that fails after the rename or link says of the
// new file.
const QString kReplacedButNotLasting = QStringLiteral(
    "The new file is in place of the existing one, but after a power cut the existing one may be back.");
const QString kMadeButNotLasting = QStringLiteral("The new file is there, but after a power cut it may be gone.");

const QString kReadOnlyFile = QStringLiteral("This file is read-only. The existing file was left unchanged.");

// The song, the writer's own where it is there, in the writer's own folder of
// the mode given.
QString writersOwnSongIn(const QDir &folder, mode_t folderMode)
{
    const QString song = folder.filePath("song.txt");
    if (geteuid() == 0) {
        setOwner(folder.path(), kUnprivileged.user, kUnprivileged.group);
        if (QFileInfo::exists(song))
            setOwner(song, kUnprivileged.user, kUnprivileged.group);
    }
    setMode(folder.path(), folderMode);
    return song;
}
const QString kOthersFile = QStringLiteral(
    "This file belongs to someone else and is not writable for you. The existing file was left unchanged.");
const QString kOthersFileInStickyFolder = QStringLiteral(
    "This folder lets only a file's owner replace it, and the existing file belongs to someone else. "
    "The existing file was left unchanged.");

struct FailureCase {
    const char *what;
    // Prepares the folder and returns the path the writer picks; nothing
    // where the place cannot be made here.
    std::function<QString(const QDir &folder)> target;
    // Who saves; the tests' own user where nobody is given.
    std::optional<Writer> writer = std::nullopt;
    // Active while the file is written.
    std::function<std::shared_ptr<void>()> during = [] { return nullptr; };
    // Made in the child that saves, just before it saves.
    ChildPreparation prepare = {};
    // The reason shown, where one particular reason is due.
    QString reason = QString();
    // The place can only be made as root.
    bool needsRoot = false;
};

class SaveFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailureTest, ReportsAndKeepsTheOldFile)
{
    const FailureCase &c = GetParam();
    if (c.needsRoot && geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    QTemporaryDir temporary;
    QDir folder(temporary.path());
    setMode(folder.path(), 0755);
    const QByteArray old = "the old lyrics\n";
    const QString song = folder.filePath("song.txt");
    writeBytes(song, old);
    const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);
    const QString path = c.target(folder);
    if (path.isEmpty())
        GTEST_SKIP() << "the place cannot be made here";
    const struct stat before = statusOf(song);

    LyricWorkspace w;
    const QString lyrics = QString(63, QLatin1Char('x')).append(platform::kLineEnding).repeated(1024);
    w.lyrics().SetText(lyrics);
    w.seams.nextSaveFileName = path;
    ChildSave outcome;
    {
        const auto active = c.during();
        outcome = saveInChild(w, c.writer, c.prepare);
    }
    setMode(folder.path(), 0700);
    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;

    EXPECT_EQ(outcome.signal, 0);
    ASSERT_EQ(w.seams.messageBoxes.size(), 1);
    EXPECT_TRUE(w.seams.messageBoxes[0].startsWith(kSaveFailed)) << w.seams.messageBoxes[0].toStdString();
    const QString reason = w.seams.messageBoxes[0].mid(kSaveFailed.size());
    EXPECT_TRUE(saysWhatTheFileHolds(reason)) << reason.toStdString();
    if (!c.reason.isEmpty()) {
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(fileBytes(song), old);
    const struct stat after = statusOf(song);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_EQ(w.lyrics().Text(), lyrics);
}

QString songIn(const QDir &folder)
{
    return folder.filePath("song.txt");
}

// The song in the writer's own folder, with the owner, group and mode given.
QString songInTheWritersFolder(const QDir &folder, uid_t owner, gid_t group, mode_t mode)
{
    setOwner(folder.path(), kUnprivileged.user, kUnprivileged.group);
    setOwner(songIn(folder), owner, group);
    setMode(songIn(folder), mode);
    return songIn(folder);
}

// The writer's own song in the writer's own folder, made read-only.
QString readOnlySongOfTheWriter(const QDir &folder)
{
    if (geteuid() == 0)
        return songInTheWritersFolder(folder, kUnprivileged.user, kUnprivileged.group, 0444);
    setMode(songIn(folder), 0444);
    return songIn(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SaveFailureTest,
    testing::Values(
        // A file the writer may write there is written in place (the rows
        // below); a new one cannot be made.
        FailureCase{.what = "folder without write permission",
                    .target =
                        [](const QDir &folder) {
                            takeNoNewFile(folder);
                            return folder.filePath("new song.txt");
                        },
                    .writer = kUnprivileged,
                    .reason = nothingSaved(EACCES)},
        // Written in place, as no new file can be made: a failure puts the
        // old text back.
        FailureCase{.what = "writable file in a folder that takes no new file on a full disk",
                    .target = writableFileInAFolderThatTakesNoNewFile,
                    .writer = kUnprivileged,
                    .during = [] { return std::make_shared<FileSizeLimit>(1024); },
                    .reason = writtenBack(EFBIG)},
        FailureCase{.what = "a band file in a bandmate's folder on a full disk",
                    .target =
                        [](const QDir &folder) {
                            setOwner(folder.path(), kBandmate, kBandmate);
                            setOwner(songIn(folder), kBandmate, kBand);
                            setMode(songIn(folder), 0664);
                            return songIn(folder);
                        },
                    .writer = Writer{kNobody, kNobody, {kBand}},
                    .during = [] { return std::make_shared<FileSizeLimit>(1024); },
                    .reason = writtenBack(EFBIG),
                    .needsRoot = true},
        FailureCase{.what = "disk full while writing",
                    .target = songIn,
                    .during = [] { return std::make_shared<FileSizeLimit>(1024); },
                    .reason = leftUnchanged(reasonOf(EFBIG))},
        // Written in place, as the file has other names.
        FailureCase{.what = "disk full while writing a file of two names",
                    .target =
                        [](const QDir &folder) {
                            folder.mkdir("album");
                            if (link(QFile::encodeName(songIn(folder)).constData(),
                                     QFile::encodeName(folder.filePath("album/song.txt")).constData())
                                != 0)
                                return QString();
                            return songIn(folder);
                        },
                    .during = [] { return std::make_shared<FileSizeLimit>(1024); },
                    .reason = writtenBack(EFBIG)},
        // Its folder is synced through its whole file system.
        FailureCase{.what = "disk full while writing in a folder that may be written but not read",
                    .target = [](const QDir &folder) { return writersOwnSongIn(folder, 0300); },
                    .writer = kUnprivileged,
                    .during = [] { return std::make_shared<FileSizeLimit>(1024); },
                    .reason = leftUnchanged(reasonOf(EFBIG))},
        // Not the folder's doing: the system says what it is.
        FailureCase{.what = "quota reached",
                    .target = songIn,
                    .prepare = [] { return refuseNewFiles(EDQUOT, EDQUOT); },
                    .reason = leftUnchanged(reasonOf(EDQUOT))},
        // Some file systems report a failed write only when the file is
        // closed.
        FailureCase{.what = "failing close of the new file",
                    .target = songIn,
                    .prepare = [] { return refuseCloses(EIO); },
                    .reason = leftUnchanged(reasonOf(EIO))},
        FailureCase{.what = "no free name for a new file",
                    .target = songIn,
                    .prepare = [] { return refuseNewFiles(EOPNOTSUPP, EEXIST); },
                    .reason = QStringLiteral("No free name for a new file was found in this folder. The existing "
                                             "file was left unchanged.")},
        // One event, one text, whichever step sees it first.
        FailureCase{.what = "the file moved away just as its permission is checked",
                    .target = songIn,
                    .prepare = [] { return refuseAccessChecks(ENOENT); },
                    .reason = QStringLiteral("This file was moved or deleted during the save. Nothing was written.")},
        FailureCase{.what = "missing folder",
                    .target = [](const QDir &folder) { return folder.filePath("gone/song.txt"); },
                    .reason = nothingSaved(ENOENT)},
        FailureCase{.what = "folder in place of file",
                    .target =
                        [](const QDir &folder) {
                            folder.mkdir("album");
                            return folder.filePath("album");
                        },
                    .reason = nothingSaved(EISDIR)},
        // Renaming a new file over the old one needs only the folder; the
        // file's own protection is what keeps it.
        FailureCase{.what = "the writer's own read-only file",
                    .target = readOnlySongOfTheWriter,
                    .writer = kUnprivileged,
                    .reason = kReadOnlyFile},
        FailureCase{.what = "the writer's own read-only file with user attributes",
                    .target =
                        [](const QDir &folder) {
                            const QByteArray comment = "final, do not touch";
                            if (setxattr(QFile::encodeName(songIn(folder)).constData(), "user.comment",
                                         comment.constData(), comment.size(), 0)
                                != 0)
                                return QString();
                            return readOnlySongOfTheWriter(folder);
                        },
                    .writer = kUnprivileged,
                    .reason = kReadOnlyFile},
        FailureCase{.what = "another user's file in the writer's folder",
                    .target =
                        [](const QDir &folder) { return songInTheWritersFolder(folder, kBandmate, kBand, 0644); },
                    .writer = kUnprivileged,
                    .reason = kOthersFile,
                    .needsRoot = true},
        // Written in place, the file's old text could not be put back
        // should the save fail.
        FailureCase{.what = "a bandmate's file that the writer may write but not read",
                    .target =
                        [](const QDir &folder) { return songInTheWritersFolder(folder, kBandmate, kBand, 0620); },
                    .writer = Writer{kNobody, kNobody, {kBand}},
                    .reason = QStringLiteral("This file can only be written over in place, and it cannot be read, "
                                             "so its text could not be put back should the save fail. The existing "
                                             "file was left unchanged."),
                    .needsRoot = true},
        // Written in place, as a new file could not keep the group.
        FailureCase{.what = "file of a group the writer is not in on a full disk",
                    .target =
                        [](const QDir &folder) { return songInTheWritersFolder(folder, kNobody, kStrangers, 0664); },
                    .writer = kUnprivileged,
                    .during = [] { return std::make_shared<FileSizeLimit>(1024); },
                    .reason = writtenBack(EFBIG),
                    .needsRoot = true},
        FailureCase{.what = "another user's file of the writer's group in a sticky folder",
                    .target =
                        [](const QDir &folder) {
                            setMode(folder.path(), 01777);
                            setOwner(songIn(folder), 0, kNobody);
                            setMode(songIn(folder), 0666);
                            return songIn(folder);
                        },
                    .writer = kUnprivileged,
                    .reason = kOthersFileInStickyFolder,
                    .needsRoot = true},
        FailureCase{.what = "another user's file of another group in a sticky folder",
                    .target =
                        [](const QDir &folder) {
                            setMode(folder.path(), 01777);
                            setMode(songIn(folder), 0666);
                            return songIn(folder);
                        },
                    .writer = kUnprivileged,
                    .reason = kOthersFileInStickyFolder,
                    .needsRoot = true}),
    NameFromWhat());

// Whose the folder of the saved file is.
enum class FolderOf {
    TheWriter,
    // The band's, shared: new files in it take its group.
    TheBand,
    // A bandmate's, which takes no new file of the writer's.
    ABandmate,
    // A bandmate's that anyone may write and search but not read.
    ABandmatesDropFolder,
    // The writer's own, which the writer may write and search but not read.
    TheWritersWriteOnly,
};

// Who may use the old file may use the saved one: it keeps its owner, group
// and mode. Where no new file could keep them, or none can be made, the file
// is written in place.
struct OwnershipCase {
    const char *what;
    // The writer; root when the user is 0.
    uid_t user;
    std::vector<gid_t> otherGroups;
    uid_t oldOwner;
    gid_t oldGroup;
    mode_t oldMode;
    uid_t newOwner;
    // The new file's group where the old one's is not kept.
    std::optional<gid_t> newGroup = std::nullopt;
    // A comment the old file carries, to be kept.
    QByteArray comment = QByteArray();
    FolderOf folder = FolderOf::TheWriter;
};

class ReplacementOwnershipTest : public testing::TestWithParam<OwnershipCase> {};

TEST_P(ReplacementOwnershipTest, KeepsGroupAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    const OwnershipCase &c = GetParam();
    QTemporaryDir temporary;
    const QString path = QDir(temporary.path()).filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    setOwner(path, c.oldOwner, c.oldGroup);
    setMode(path, c.oldMode);
    if (!c.comment.isEmpty()
        && setxattr(QFile::encodeName(path).constData(), "user.comment", c.comment.constData(), c.comment.size(), 0)
            != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    if (c.folder == FolderOf::TheBand) {
        setOwner(temporary.path(), 0, kBand);
        setMode(temporary.path(), 02775);
    } else if (c.folder == FolderOf::ABandmate || c.folder == FolderOf::ABandmatesDropFolder) {
        setOwner(temporary.path(), kBandmate, kBandmate);
        setMode(temporary.path(), c.folder == FolderOf::ABandmate ? 0755 : 0733);
    } else if (c.user != 0) {
        setOwner(temporary.path(), c.user, c.user);
        if (c.folder == FolderOf::TheWritersWriteOnly)
            setMode(temporary.path(), 0300);
    }
    LyricWorkspace w;
    w.lyrics().SetText("new words");
    w.seams.nextSaveFileName = path;
    const ChildSave outcome =
        saveInChild(w, c.user != 0 ? std::optional(Writer{c.user, c.user, c.otherGroups}) : std::nullopt);
    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;

    EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
    EXPECT_EQ(fileBytes(path), "new words");
    const struct stat saved = statusOf(path);
    EXPECT_EQ(saved.st_uid, c.newOwner);
    EXPECT_EQ(saved.st_gid, c.newGroup.value_or(c.oldGroup));
    EXPECT_EQ(saved.st_mode & 07777, c.oldMode);
    EXPECT_EQ(commentOf(path), c.comment);
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ReplacementOwnershipTest,
    testing::Values(OwnershipCase{"the writer's file of a group the writer is in", kWriter, {kBand}, kWriter, kBand,
                                  0660, kWriter},
                    // No new file could be the bandmate's: the file is
                    // written in place and stays theirs.
                    OwnershipCase{"a bandmate's file with a comment that only the band may write", kWriter, {kBand},
                                  kBandmate, kBand, 0464, kBandmate, std::nullopt, "second draft, with Ana"},
                    OwnershipCase{"a bandmate's file with a comment that only the band may write, in the band's folder",
                                  kWriter, {kBand}, kBandmate, kBand, 0464, kBandmate, std::nullopt,
                                  "second draft, with Ana", FolderOf::TheBand},
                    OwnershipCase{"a bandmate's file in the writer's folder", kWriter, {kBand}, kBandmate, kBand,
                                  0664, kBandmate},
                    OwnershipCase{"a bandmate's file in the band's folder", kWriter, {kBand}, kBandmate, kBand, 0664,
                                  kBandmate, std::nullopt, QByteArray(), FolderOf::TheBand},
                    OwnershipCase{"a band file in a bandmate's folder", kWriter, {kBand}, kBandmate, kBand, 0664,
                                  kBandmate, std::nullopt, QByteArray(), FolderOf::ABandmate},
                    // Replaced, its folder synced through its file system.
                    OwnershipCase{"the writer's band file in a bandmate's drop folder", kWriter, {kBand}, kWriter,
                                  kBand, 0640, kWriter, std::nullopt, QByteArray(), FolderOf::ABandmatesDropFolder},
                    OwnershipCase{"the writer's own file in a folder the writer may write but not read", kWriter, {},
                                  kWriter, kWriter, 0604, kWriter, std::nullopt, QByteArray(),
                                  FolderOf::TheWritersWriteOnly},
                    // A new file could not keep the group, and its members
                    // would lose the file.
                    OwnershipCase{"the writer's own file of a group the writer is not in", kWriter, {}, kWriter,
                                  kStrangers, 0664, kWriter},
                    OwnershipCase{"the writer's own file that it may write but not read", kWriter, {}, kWriter,
                                  kWriter, 0200, kWriter},
                    OwnershipCase{"another user's file replaced by root", 0, {}, kWriter, kBand, 0640, kWriter},
                    // The old group has no access to lose: the new file
                    // takes the writer's group.
                    OwnershipCase{"the writer's own file closed to a group the writer is not in", kWriter, {},
                                  kWriter, kStrangers, 0600, kWriter, kWriter}),
    NameFromWhat());

const QString kNewWords = QStringLiteral("new words");

// Saves new words at the path through the dialog, and checks that they are
// there and that the box says so.
void expectNewWordsSaved(const QString &path)
{
    LyricWorkspace w;
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = path;

    w.window.btnSaveLyricsToFile()->click();

    EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
    EXPECT_EQ(fileBytes(path), kNewWords.toUtf8());
}

TEST(SaveLyrics, ReplacingKeepsTheAccessList)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    const QByteArray list = accessListWithAReader(4242);
    if (setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", list.constData(), list.size(), 0) != 0)
        GTEST_SKIP() << "no access lists here";

    expectNewWordsSaved(path);

    EXPECT_EQ(accessListOf(path), list);
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0640u);
}

// The group bits of a file with an access list are its mask: a new file
// made with them would let the file's group in before the list shuts it out
// again. The save is ended at the copy of the list, which a named new file
// outlives.
TEST(SaveLyrics, ANewFileLetsNobodyInBeforeItHasTheAccessList)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    const QByteArray list = accessListWithAReader(4242, 6, 0);
    if (setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", list.constData(), list.size(), 0) != 0)
        GTEST_SKIP() << "no access lists here";
    ASSERT_EQ(statusOf(path).st_mode & 07777, 0660u);
    LyricWorkspace w;
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = path;

    const ChildSave outcome = saveInChild(w, std::nullopt, [] {
        const std::optional<std::string> failure = refuseNewFiles(EOPNOTSUPP, 0);
        return failure ? failure : endAtAttributeChange();
    });

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    EXPECT_EQ(outcome.signal, SIGSYS);
    const QStringList left = QDir(folder.path()).entryList({".quillbrook-*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(statusOf(folder.filePath(left[0])).st_mode & 0077, 0u);
}

struct SpecialFileCase {
    const char *what;
    // Makes the file at the path, or gives false.
    std::function<bool(const QString &path)> make;
    mode_t type;
};

class SpecialFileTest : public testing::TestWithParam<SpecialFileCase> {};

TEST_P(SpecialFileTest, IsRefusedWithoutWaiting)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("special");
    ASSERT_TRUE(GetParam().make(path));
    LyricWorkspace w;
    w.lyrics().SetText("words");
    w.seams.nextSaveFileName = path;
    {
        PipeReaderLater guard(path);
        w.window.btnSaveLyricsToFile()->click();
    }

    EXPECT_EQ(w.seams.messageBoxes,
              QStringList{kSaveFailed + "This is a pipe or a socket, not a file. Nothing was written to it."});
    EXPECT_EQ(statusOf(path).st_mode & S_IFMT, GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFileTest,
    testing::Values(SpecialFileCase{"named pipe",
                                    [](const QString &path) {
                                        return mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
                                    },
                                    S_IFIFO},
                    SpecialFileCase{"socket",
                                    [](const QString &path) {
                                        sockaddr_un address{};
                                        address.sun_family = AF_UNIX;
                                        const QByteArray name = QFile::encodeName(path);
                                        if (name.size() >= qsizetype(sizeof address.sun_path))
                                            return false;
                                        std::memcpy(address.sun_path, name.constData(), name.size());
                                        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
                                        const bool bound = listener >= 0
                                            && bind(listener, reinterpret_cast<sockaddr *>(&address),
                                                    sizeof address) == 0;
                                        if (listener >= 0)
                                            close(listener);
                                        return bound;
                                    },
                                    S_IFSOCK}),
    NameFromWhat());

QString deviceNotWritten(int error)
{
    return QStringLiteral("The lyrics could not be written to the device (%1). Part of them may have reached it.")
        .arg(reasonOf(error));
}

// A close that fails once every byte was taken, wherever the lyrics went.
QString notClosed(const char *where, int error)
{
    return QStringLiteral("The lyrics were written %1, but closing it failed (%2), so it may not hold all of them.")
        .arg(QLatin1String(where), reasonOf(error));
}

// A device is written in place, never replaced by a regular file. As root
// the test writes to its own copy of the system's device, so that a fault
// could only ever replace that copy.
TEST(SaveLyrics, AFailingDeviceReportsTheFailure)
{
    const struct {
        const char *what;
        const char *device;
        ChildPreparation prepare;
        QString reason;
    } cases[] = {
        {"a full device", "/dev/full", {}, deviceNotWritten(ENOSPC)},
        // Some devices report a failed write only when they are closed.
        {"a device whose close fails", "/dev/null", [] { return refuseCloses(EIO); },
         notClosed("to the device", EIO)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        QString device = QString::fromLatin1(c.device);
        if (geteuid() == 0) {
            device = folder.filePath("device");
            struct stat system {};
            if (stat(c.device, &system) != 0
                || mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, system.st_rdev) != 0)
                GTEST_SKIP() << "cannot make a device here";
        } else if (!QFileInfo::exists(device)) {
            GTEST_SKIP() << "no " << c.device << " here";
        }
        LyricWorkspace w;
        w.lyrics().SetText("words");
        w.seams.nextSaveFileName = device;

        const ChildSave outcome = saveInChild(w, std::nullopt, c.prepare);

        if (outcome.failure)
            GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
        EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + c.reason});
        EXPECT_FALSE(QFileInfo(device).isFile());
    }
}

// --- Failing disks ------------------------------------------------------

constexpr qsizetype kPage = 4096;
constexpr qsizetype kRoomEnough = -1;

const QString kFileSystemFull = QStringLiteral(
    "The file system is full: no new file can be created in this folder. The existing file was left unchanged.");

struct DiskCase {
    const char *what;
    // 0 when there is no old file.
    qsizetype oldBytes;
    qsizetype lyricsBytes;
    qsizetype freeBytes;
    // The most files the file system holds; 0 for no limit.
    int files;
    std::function<std::shared_ptr<platform::DiskWrites>()> disk;
    QString reason;
};

// Lines of the given length in bytes, the last one cut short.
QString linesOfSize(qsizetype bytes, QChar letter)
{
    const QString line = QString(63, letter).append(platform::kLineEnding);
    return line.repeated(bytes / line.size() + 1).left(bytes);
}

class FailingDiskTest : public testing::TestWithParam<DiskCase> {};

TEST_P(FailingDiskTest, ReportsAndKeepsTheOldFile)
{
    const DiskCase &c = GetParam();
    QTemporaryDir ordinaryFolder;
    std::optional<SmallFileSystem> small;
    std::shared_ptr<platform::DiskWrites> disk = c.disk ? c.disk() : std::make_shared<platform::DiskWrites>();
    QDir folder(ordinaryFolder.path());
    if (c.freeBytes != kRoomEnough) {
        small.emplace((c.oldBytes + kPage - 1) / kPage * kPage + c.freeBytes, c.files);
        if (!small->failure())
            folder.setPath(small->path());
        else if (c.files != 0)
            GTEST_SKIP() << "no file system that runs out of files: " << *small->failure();
        else
            disk = std::make_shared<DiskWithRoom>(c.freeBytes);
    }
    const QString path = folder.filePath("song.txt");
    const QByteArray old = linesOfSize(c.oldBytes, QLatin1Char('o')).toUtf8();
    if (c.oldBytes > 0)
        writeBytes(path, old);
    const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);

    LyricWorkspace w(*disk);
    w.lyrics().SetText(linesOfSize(c.lyricsBytes, QLatin1Char('x')));
    w.seams.nextSaveFileName = path;
    w.window.btnSaveLyricsToFile()->click();

    EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + c.reason});
    if (c.oldBytes > 0) {
        EXPECT_EQ(fileBytes(path), old);
    }
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);
}

const QString kNoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
const QString kNoSpaceLeftUnchanged = leftUnchanged(kNoSpace);

// Writes that fit a device's write buffer fail only when it is flushed.
INSTANTIATE_TEST_SUITE_P(
    Disks, FailingDiskTest,
    testing::Values(
        DiskCase{"full disk under 4 KiB of lyrics", 60 * 1024, 4 * 1024, 0, 0, {}, kNoSpaceLeftUnchanged},
        DiskCase{"full disk under 5270 bytes of lyrics", 62580, 5270, 0, 0, {}, kNoSpaceLeftUnchanged},
        DiskCase{"room for half of 8 KiB of lyrics", 40 * 1024, 8 * 1024, 4 * 1024, 0, {}, kNoSpaceLeftUnchanged},
        DiskCase{"room for part of 17 KiB of lyrics", 40 * 1024, 17 * 1024, 8 * 1024, 0, {}, kNoSpaceLeftUnchanged},
        DiskCase{"room for part of 64 KiB of lyrics", 40 * 1024, 64 * 1024, 24 * 1024, 0, {},
                 kNoSpaceLeftUnchanged},
        DiskCase{"room for part of a new file", 0, 5 * 1024, 4 * 1024, 0, {}, nothingSaved(ENOSPC)},
        DiskCase{"no file left to make", 4 * 1024, 100, 64 * 1024, 2, {}, kFileSystemFull},
        DiskCase{"failing sync", 4 * 1024, 100, kRoomEnough, 0, [] { return failingSyncOf(false); },
                 leftUnchanged(reasonOf(EIO))}),
    NameFromWhat());

// "Saved" means the save lasts: the new file is synced before it takes the
// old one's place, and its folder after.
TEST(SaveLyrics, SyncsTheFileBeforeTheSwapAndTheFolderAfter)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    QStringList syncs;
    WatchedSyncDisk disk([&](bool synced) {
        syncs.append((synced ? "folder, the song holding: " : "file, the song holding: ") + fileBytes(path));
        return 0;
    });
    LyricWorkspace w(disk);
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = path;

    w.window.btnSaveLyricsToFile()->click();

    EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
    EXPECT_EQ(syncs, (QStringList{"file, the song holding: the old lyrics\n", "folder, the song holding: new words"}));
}

// A folder that the writer may write and search but not read cannot be
// opened to be synced: its whole file system is synced instead.
TEST(SaveLyrics, AFolderThatCannotBeSyncedIsNoSave)
{
    const struct {
        const char *what;
        bool replacing;
        mode_t folderMode;
    } cases[] = {
        {"replacing a file", true, 0700},
        {"a new file", false, 0700},
        {"replacing a file in a folder that may be written but not read", true, 0300},
        {"a new file in a folder that may be written but not read", false, 0300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        const QDir folder(temporary.path());
        if (c.replacing)
            writeBytes(folder.filePath("song.txt"), "the old lyrics\n");
        const auto disk = failingSyncOf(true);
        LyricWorkspace w(*disk);
        w.lyrics().SetText(kNewWords);
        w.seams.nextSaveFileName = writersOwnSongIn(folder, c.folderMode);

        const ChildSave outcome = saveInChild(w, kUnprivileged);
        setMode(folder.path(), 0700);

        if (outcome.failure)
            GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
        EXPECT_EQ(w.seams.messageBoxes,
                  QStringList{kSaveFailed
                              + QStringLiteral("The folder could not be synced to the disk (%1). %2")
                                    .arg(reasonOf(EIO), c.replacing ? kReplacedButNotLasting : kMadeButNotLasting)});
    }
}

// A drop folder, which the writer may write and search but not read, takes
// the save, new file or old, as any folder does.
TEST(SaveLyrics, AFolderThatMayBeWrittenButNotReadTakesANewFile)
{
    const struct {
        const char *what;
        // Makes the folder; false where it cannot be made here.
        std::function<bool(const QDir &folder)> make;
    } cases[] = {
        {"a bandmate's drop folder",
         [](const QDir &folder) {
             if (geteuid() != 0)
                 return false;
             setOwner(folder.path(), kBandmate, kBandmate);
             setMode(folder.path(), 0733);
             return true;
         }},
        {"the writer's own folder",
         [](const QDir &folder) {
             writersOwnSongIn(folder, 0300);
             return true;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        const QDir folder(temporary.path());
        if (!c.make(folder))
            continue;
        LyricWorkspace w;
        w.lyrics().SetText(kNewWords);
        const QString path = folder.filePath("song.txt");
        w.seams.nextSaveFileName = path;

        const ChildSave outcome = saveInChild(w, kUnprivileged);
        setMode(folder.path(), 0700);

        if (outcome.failure)
            GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
        EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
        EXPECT_EQ(fileBytes(path), kNewWords.toUtf8());
        EXPECT_EQ(statusOf(path).st_uid, geteuid() == 0 ? kUnprivileged.user : geteuid());
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"song.txt"});
    }
}

bool takesUnnamedFiles(const QString &folder)
{
    const int file = open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file >= 0)
        close(file);
    return file >= 0;
}

// The save is killed where it is slowest, at the sync of the new file.
TEST(SaveLyrics, ASaveCutShortLeavesNothingBehind)
{
    QTemporaryDir folder;
    if (!takesUnnamedFiles(folder.path()))
        GTEST_SKIP() << "no unnamed files on this file system";
    const QString path = folder.filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    WatchedSyncDisk disk([](bool synced) {
        if (!synced)
            raise(SIGKILL);
        return 0;
    });
    LyricWorkspace w(disk);
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = path;

    const ChildSave outcome = saveInChild(w, std::nullopt);

    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    EXPECT_EQ(outcome.signal, SIGKILL);
    EXPECT_EQ(fileBytes(path), "the old lyrics\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"song.txt"});
}

// FAT, exFAT, NTFS and sshfs have no unnamed files: the new file has a name
// of its own until it takes the old one's place.
TEST(SaveLyrics, ReplacesAFileWhereNoUnnamedFileCanBeMade)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    LyricWorkspace w;
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = path;

    const ChildSave outcome = saveInChild(w, std::nullopt, [] { return refuseNewFiles(EOPNOTSUPP, 0); });

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
    EXPECT_EQ(fileBytes(path), kNewWords.toUtf8());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.txt"});
}

// Some FUSE mounts refuse any change of mode, or ignore it.
struct ModeChangeCase {
    const char *what;
    // What a change of mode gives; 0 for ignored.
    int error;
};

class ModeChangeRefusedTest : public testing::TestWithParam<ModeChangeCase> {};

TEST_P(ModeChangeRefusedTest, ReplacesAFileOfTheWritersGroupWithItsMode)
{
    QTemporaryDir temporary;
    const QString path = QDir(temporary.path()).filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    setMode(path, 0644);
    if (geteuid() == 0) {
        setOwner(temporary.path(), kUnprivileged.user, kUnprivileged.group);
        setOwner(path, kUnprivileged.user, kUnprivileged.group);
    }
    LyricWorkspace w;
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = path;

    const ChildSave outcome = saveInChild(w, kUnprivileged, [] {
        umask(022);
        return refuseModeChanges(GetParam().error);
    });

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
    EXPECT_EQ(fileBytes(path), kNewWords.toUtf8());
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0644u);
}

// The writer's own file of a shared group, in a folder whose new files take
// the writer's group: a new file could not get the file's mode, so the file
// is written in place.
TEST_P(ModeChangeRefusedTest, WritesAFileOfASharedGroupInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to save as a member of another group";
    QTemporaryDir temporary;
    const QString path = QDir(temporary.path()).filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    setOwner(temporary.path(), kWriter, kWriter);
    setMode(temporary.path(), 0755);
    setOwner(path, kWriter, kBand);
    setMode(path, 0664);
    LyricWorkspace w;
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = path;

    const ChildSave outcome = saveInChild(w, Writer{kWriter, kWriter, {kBand}}, [] {
        umask(022);
        return refuseModeChanges(GetParam().error);
    });

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
    EXPECT_EQ(fileBytes(path), kNewWords.toUtf8());
    const struct stat saved = statusOf(path);
    EXPECT_EQ(saved.st_mode & 07777, 0664u);
    EXPECT_EQ(saved.st_uid, kWriter);
    EXPECT_EQ(saved.st_gid, kBand);
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.txt"});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ModeChangeRefusedTest,
                         testing::Values(ModeChangeCase{"refused", EPERM}, ModeChangeCase{"ignored", 0}),
                         NameFromWhat());

// --- Links and names ----------------------------------------------------

struct LinkCase {
    const char *what;
    // Makes the link in the folder, to be picked in the dialog.
    std::function<void(const QDir &folder)> make;
    // The message shown for the folder.
    std::function<QString(const QDir &folder)> message;
    // Where the lyrics land, if anywhere.
    QString savedAt;
    bool unprivileged = false;
};

class LinkSaveTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkSaveTest, KeepsTheLink)
{
    const LinkCase &c = GetParam();
    QTemporaryDir temporary;
    QDir folder(temporary.path());
    setMode(folder.path(), 0755);
    ASSERT_TRUE(folder.mkdir("shelf"));
    const QByteArray old = "the old lyrics\n";
    writeBytes(folder.filePath("shelf/song.txt"), old);
    c.make(folder);
    const QString link = folder.filePath("song.txt");
    const QString linkTarget = QFile::symLinkTarget(link);
    const QStringList shelfBefore = QDir(folder.filePath("shelf")).entryList(QDir::Files | QDir::Hidden);
    LyricWorkspace w;
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = link;
    const ChildSave outcome = saveInChild(w, c.unprivileged ? std::optional(kUnprivileged) : std::nullopt);
    QFile::setPermissions(folder.filePath("shelf"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;

    EXPECT_EQ(w.seams.messageBoxes, QStringList{c.message(folder)});
    EXPECT_EQ(QFile::symLinkTarget(link), linkTarget);
    if (c.savedAt.isEmpty()) {
        EXPECT_EQ(fileBytes(folder.filePath("shelf/song.txt")), old);
        EXPECT_EQ(QDir(folder.filePath("shelf")).entryList(QDir::Files | QDir::Hidden), shelfBefore);
    } else {
        EXPECT_EQ(fileBytes(folder.filePath(c.savedAt)), kNewWords.toUtf8());
    }
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"song.txt"});
}

void makeLink(const QDir &folder, const char *target)
{
    ASSERT_EQ(symlink(target, QFile::encodeName(folder.filePath("song.txt")).constData()), 0);
}

QString savedMessage(const QDir &folder)
{
    return "Lyrics file saved: " + QDir::toNativeSeparators(folder.filePath("song.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkSaveTest,
    testing::Values(
        LinkCase{"link to a file in another folder", [](const QDir &folder) { makeLink(folder, "shelf/song.txt"); },
                 savedMessage, "shelf/song.txt"},
        LinkCase{"link to a file yet to be made", [](const QDir &folder) { makeLink(folder, "shelf/new.txt"); },
                 savedMessage, "shelf/new.txt"},
        LinkCase{"link to itself", [](const QDir &folder) { makeLink(folder, "song.txt"); },
                 [](const QDir &) { return kSaveFailed + nothingSaved(ELOOP); },
                 QString()},
        // The folder that takes no new file is the target's, not the one
        // picked: the target is written in place.
        LinkCase{"link into a folder that takes no new file",
                 [](const QDir &folder) {
                     makeLink(folder, "shelf/song.txt");
                     writableFileInAFolderThatTakesNoNewFile(QDir(folder.filePath("shelf")));
                 },
                 savedMessage, "shelf/song.txt", true}),
    NameFromWhat());

// --- Written in place -----------------------------------------------------

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Two names of one file, a.txt and b.txt, holding the old text, in a folder
// of the unprivileged writer's.
void makeHardLinkedFile(const QDir &folder, const QByteArray &old)
{
    writeBytes(folder.filePath("a.txt"), old);
    ASSERT_EQ(link(encoded(folder.filePath("a.txt")), encoded(folder.filePath("b.txt"))), 0);
    if (geteuid() != 0)
        return;
    setMode(folder.path(), 0755);
    setOwner(folder.path(), kUnprivileged.user, kUnprivileged.group);
    setOwner(folder.filePath("a.txt"), kUnprivileged.user, kUnprivileged.group);
}

void expectOneFileOfTwoNames(const QDir &folder)
{
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(statusOf(folder.filePath("a.txt")).st_ino, statusOf(folder.filePath("b.txt")).st_ino);
}

struct HardLinkCase {
    const char *what;
    QByteArray old;
    QString lyrics;
    ChildPreparation prepare = {};
};

class HardLinkTest : public testing::TestWithParam<HardLinkCase> {};

// A file with other names stays one file: every name holds the lyrics.
TEST_P(HardLinkTest, EveryNameHoldsTheLyrics)
{
    const HardLinkCase &c = GetParam();
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    makeHardLinkedFile(folder, c.old);
    LyricWorkspace w;
    w.lyrics().SetText(c.lyrics);
    w.seams.nextSaveFileName = folder.filePath("a.txt");

    const ChildSave outcome = saveInChild(w, kUnprivileged, c.prepare);

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    EXPECT_EQ(w.seams.messageBoxes,
              QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(folder.filePath("a.txt"))});
    EXPECT_EQ(fileBytes(folder.filePath("a.txt")), c.lyrics.toUtf8());
    EXPECT_EQ(fileBytes(folder.filePath("b.txt")), c.lyrics.toUtf8());
    expectOneFileOfTwoNames(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HardLinkTest,
    testing::Values(HardLinkCase{"old text longer than the lyrics", QByteArray(4096, 'o'), kNewWords},
                    HardLinkCase{"old text shorter than the lyrics", "old\n", linesOfSize(20000, QLatin1Char('x'))},
                    HardLinkCase{"a file system that cannot reserve room", QByteArray(4096, 'o'),
                                 linesOfSize(20000, QLatin1Char('x')), [] { return refuseRoomReservation(EINVAL); }},
                    HardLinkCase{"a file system without reservations", QByteArray(4096, 'o'),
                                 linesOfSize(20000, QLatin1Char('x')),
                                 [] { return refuseRoomReservation(EOPNOTSUPP); }},
                    HardLinkCase{"a system without reservations", QByteArray(4096, 'o'),
                                 linesOfSize(20000, QLatin1Char('x')), [] { return refuseRoomReservation(ENOSYS); }}),
    NameFromWhat());

// Room is reserved without a change of length: until the lyrics are
// written, a reader finds the old text, not zeros after it.
TEST(SaveLyrics, ReservingRoomLeavesTheLengthAsItWas)
{
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    makeHardLinkedFile(folder, QByteArray(4096, 'o'));
    ObservedDisk disk;
    const QString lyrics = linesOfSize(20000, QLatin1Char('x'));

    {
        LyricWorkspace w(disk);
        w.lyrics().SetText(lyrics);
        w.seams.nextSaveFileName = folder.filePath("a.txt");
        w.window.btnSaveLyricsToFile()->click();
        EXPECT_EQ(w.seams.messageBoxes,
                  QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(folder.filePath("a.txt"))});
    }

    EXPECT_EQ(disk.lengthAtFirstWrite, 4096);
    EXPECT_EQ(fileBytes(folder.filePath("b.txt")), lyrics.toUtf8());
}

// A disk whose reservation takes part of the room asked for, then fails for
// want of the rest, as ext4's does where it runs out.
class PartReservingDisk : public platform::DiskWrites {
public:
    int reserve(int descriptor, off_t offset, off_t length) override
    {
        if (fallocate(descriptor, FALLOC_FL_KEEP_SIZE, offset, length / 2) != 0)
            return -1;
        errno = ENOSPC;
        return -1;
    }
};

// The bytes the file takes on its disk.
qint64 allocatedBytes(const QString &path)
{
    return qint64(statusOf(path).st_blocks) * 512;
}

// Room reserved past a file's end stays taken until the file is cut: no
// save leaves any there, whether it fails or not.
TEST(SaveLyrics, NoRoomIsLeftReservedPastTheFilesEnd)
{
    constexpr qsizetype kLyricsBytes = 20000;
    const struct {
        const char *what;
        std::function<std::shared_ptr<platform::DiskWrites>()> disk;
        // Room that another program reserved past the file's end before.
        off_t reservedBefore;
        bool saved;
    } cases[] = {
        {"a reservation that runs out of room part-way", [] { return std::make_shared<PartReservingDisk>(); }, 0,
         false},
        {"room reserved by another program, under longer lyrics",
         [] { return std::make_shared<platform::DiskWrites>(); }, 1 << 20, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        const QDir folder(temporary.path());
        const QByteArray old = linesOfSize(4096, QLatin1Char('o')).toUtf8();
        makeHardLinkedFile(folder, old);
        const QString path = folder.filePath("a.txt");
        if (c.reservedBefore > 0) {
            const int file = open(encoded(path), O_WRONLY | O_CLOEXEC);
            const bool reserved = fallocate(file, FALLOC_FL_KEEP_SIZE, 0, c.reservedBefore) == 0;
            close(file);
            if (!reserved)
                GTEST_SKIP() << "no room can be reserved here: " << std::strerror(errno);
        }
        const qint64 allocatedBefore = allocatedBytes(path);
        const auto disk = c.disk();
        LyricWorkspace w(*disk);
        const QString lyrics = linesOfSize(kLyricsBytes, QLatin1Char('x'));
        w.lyrics().SetText(lyrics);
        w.seams.nextSaveFileName = path;

        w.window.btnSaveLyricsToFile()->click();

        if (c.saved) {
            EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(path)});
            EXPECT_EQ(fileBytes(path), lyrics.toUtf8());
            EXPECT_LT(allocatedBytes(path), kLyricsBytes + 64 * 1024);
        } else {
            EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + kNoSpaceLeftUnchanged});
            EXPECT_EQ(fileBytes(path), old);
            EXPECT_EQ(allocatedBytes(path), allocatedBefore);
        }
    }
}

// The free blocks of the file system that holds the folder, once all is on
// the disk: all of them, and those left to others than root.
struct FreeBlocks {
    fsblkcnt_t all = 0;
    fsblkcnt_t others = 0;
    bool operator==(const FreeBlocks &) const = default;
};

FreeBlocks freeBlocksUnder(const QDir &folder)
{
    const int opened = open(encoded(folder.path()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct statvfs disk {};
    EXPECT_EQ(syncfs(opened), 0);
    EXPECT_EQ(fstatvfs(opened, &disk), 0);
    close(opened);
    return {disk.f_bfree, disk.f_bavail};
}

// Takes free room with a file named "filler" until the blocks given are
// left to others than root, exactly: file systems tell their room only once
// it is on the disk, and take blocks of their own for the filler, so it is
// made longer in steps, each a little short of what is left to take, and
// shorter again where it took too much.
void leaveFreeBlocks(const QDir &folder, fsblkcnt_t blocks)
{
    const int filler = open(encoded(folder.filePath("filler")), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(filler, 0) << std::strerror(errno);
    struct statvfs disk {};
    for (int step = 0; step < 1000; ++step) {
        ASSERT_EQ(syncfs(filler), 0);
        ASSERT_EQ(fstatvfs(filler, &disk), 0);
        if (disk.f_bavail == blocks)
            break;
        struct stat file {};
        ASSERT_EQ(fstat(filler, &file), 0);
        const off_t block = off_t(disk.f_frsize);
        if (disk.f_bavail < blocks) {
            ASSERT_EQ(ftruncate(filler, std::max<off_t>(0, file.st_size - block)), 0) << std::strerror(errno);
            continue;
        }
        const off_t left = off_t(disk.f_bavail - blocks);
        const off_t taking = left > 16 ? left - left / 16 : 1;
        if (fallocate(filler, 0, file.st_size, taking * block) != 0) {
            ASSERT_EQ(errno, ENOSPC);
        }
    }
    close(filler);
    ASSERT_EQ(disk.f_bavail, blocks) << "the filler could not leave the room asked for";
}

// The file a.txt, also named b.txt, on a nearly full disk, before a save
// into it.
struct DiskBefore {
    QByteArray text;
    blkcnt_t blocks = 0;
    FreeBlocks free;
};

DiskBefore diskBefore(const QDir &folder, const QByteArray &text)
{
    return {text, statusOf(folder.filePath("a.txt")).st_blocks, freeBlocksUnder(folder)};
}

// The lyrics given were saved; where none are given, the save was refused
// for want of room, with the file, its blocks and the disk's free room as
// they were.
void expectSavedOrAsItWas(const LyricWorkspace &w, const QDir &folder, const std::optional<QByteArray> &saved,
                          const DiskBefore &before)
{
    if (saved) {
        EXPECT_EQ(w.seams.messageBoxes,
                  QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(folder.filePath("a.txt"))});
        EXPECT_EQ(fileBytes(folder.filePath("b.txt")), *saved);
        return;
    }
    EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + kNoSpaceLeftUnchanged});
    EXPECT_EQ(fileBytes(folder.filePath("b.txt")), before.text);
    EXPECT_EQ(statusOf(folder.filePath("a.txt")).st_blocks, before.blocks);
    EXPECT_EQ(freeBlocksUnder(folder), before.free)
        << "free blocks before: " << before.free.all << ", for others than root: " << before.free.others;
}

// A disk whose reservation runs out of room, as where another program fills
// the disk in the middle of the save, and that records what the disk and
// the file had just before it.
class FilledAtTheReservation : public platform::DiskWrites {
public:
    FilledAtTheReservation(QDir folder, fsblkcnt_t blocksLeft) : m_folder(std::move(folder)), m_blocksLeft(blocksLeft) {}

    int reserve(int descriptor, off_t offset, off_t length) override
    {
        leaveFreeBlocks(m_folder, m_blocksLeft);
        freeBefore = freeBlocksUnder(m_folder);
        struct stat file {};
        fstat(descriptor, &file);
        blocksBefore = file.st_blocks;
        return DiskWrites::reserve(descriptor, offset, length);
    }

    FreeBlocks freeBefore;
    blkcnt_t blocksBefore = -1;

private:
    QDir m_folder;
    fsblkcnt_t m_blocksLeft;
};

// What the stand-in above does, on a real disk: ext4 keeps what a
// reservation took where it runs out of room.
TEST(SaveLyrics, ARefusedSaveGivesTheDiskBackItsRoom)
{
    SmallFileSystem small(SmallFileSystem::ext4(1024), 64 * 1024 * 1024);
    if (small.failure())
        GTEST_SKIP() << *small.failure();
    const QDir folder(small.path());
    const QByteArray old(800, 'o');
    makeHardLinkedFile(folder, old);
    FilledAtTheReservation disk(folder, 63);
    LyricWorkspace w(disk);
    w.lyrics().SetText(linesOfSize(150 * 1000, QLatin1Char('x')));
    w.seams.nextSaveFileName = folder.filePath("a.txt");

    w.window.btnSaveLyricsToFile()->click();

    EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + kNoSpaceLeftUnchanged});
    EXPECT_EQ(fileBytes(folder.filePath("b.txt")), old);
    ASSERT_NE(disk.blocksBefore, -1) << "no room was reserved";
    EXPECT_EQ(statusOf(folder.filePath("a.txt")).st_blocks, disk.blocksBefore);
    EXPECT_EQ(freeBlocksUnder(folder), disk.freeBefore);
}

// Makes the process root of a user namespace of its own, mapped to the user
// and group it was.
std::optional<std::string> becomeRootOfAUserNamespace()
{
    const QByteArray user = QByteArray::number(geteuid());
    const QByteArray group = QByteArray::number(getegid());
    // A process that gave up root may not open its own maps until it says so.
    if (prctl(PR_SET_DUMPABLE, 1) != 0 || unshare(CLONE_NEWUSER) != 0)
        return std::string("no user namespace here: ") + std::strerror(errno);
    const auto writeTo = [](const char *path, const QByteArray &text) {
        const int file = open(path, O_WRONLY | O_CLOEXEC);
        const bool written = file >= 0 && write(file, text.constData(), text.size()) == text.size();
        if (file >= 0)
            close(file);
        return written;
    };
    if (!writeTo("/proc/self/setgroups", "deny") || !writeTo("/proc/self/uid_map", "0 " + user + " 1")
        || !writeTo("/proc/self/gid_map", "0 " + group + " 1"))
        return std::string("cannot map the user namespace: ") + std::strerror(errno);
    if (geteuid() != 0)
        return "not root in the user namespace";
    return std::nullopt;
}

// Root of a user namespace made by root of another: the maps of its ids
// name only the ids of the namespace above, which are root's again.
std::optional<std::string> becomeRootOfANamespaceInsideAnother()
{
    if (std::optional<std::string> failure = becomeRootOfAUserNamespace())
        return failure;
    return becomeRootOfAUserNamespace();
}

// Takes with the filler what is left only to root, which the test is.
void takeRootsRoom(const QDir &folder)
{
    const int filler = open(encoded(folder.filePath("filler")), O_RDWR | O_CLOEXEC);
    ASSERT_GE(filler, 0) << std::strerror(errno);
    for (off_t blocks = 1024; blocks > 0;) {
        struct stat file {};
        ASSERT_EQ(fstat(filler, &file), 0);
        if (fallocate(filler, 0, file.st_size, blocks * file.st_blksize) == 0)
            continue;
        ASSERT_EQ(errno, ENOSPC);
        blocks /= 2;
    }
    close(filler);
}

// A disk whose free room is scattered in single blocks: the extent tree of a
// reservation there takes blocks of its own, which the cut after a failed
// reservation does not give back. Lyrics that plainly do not fit reserve
// nothing, against the room that the writer may use: root may use the room
// kept for it.
TEST(SaveLyrics, LyricsThatPlainlyDoNotFitLeaveAScatteredDiskAsItWas)
{
    // 16 MiB of 1 KiB blocks. Once all the room root may take is filled and
    // single blocks are given back: with none kept for root, 1800 of them
    // leave some 2.1 MiB free, 1.7 MiB of it for others than root (ext4
    // keeps some room for itself); with a twentieth (819 blocks) kept for
    // root, they leave 1.8 MiB for root and 1 MiB for others.
    const struct {
        const char *what;
        int percentKeptForRoot;
        fsblkcnt_t givenBack;
        qsizetype lyricsBytes;
        std::optional<Writer> writer;
        bool saved;
        ChildPreparation prepare = {};
    } cases[] = {
        {"2.5 MB of lyrics, by the writer", 0, 1800, 2'500'000, kUnprivileged, false},
        {"2.5 MB of lyrics, by root", 0, 1800, 2'500'000, std::nullopt, false},
        {"2 MB of lyrics, more than the room left to the writer", 0, 1800, 2'000'000, kUnprivileged, false},
        // Root there is the writer to the file system.
        {"2 MB of lyrics, by root of a user namespace", 0, 1800, 2'000'000, kUnprivileged, false,
         becomeRootOfAUserNamespace},
        {"1.4 MB of lyrics, within the room root may use", 5, 1800, 1'400'000, std::nullopt, true},
        {"1.4 MB of lyrics, within root's room, by the writer", 5, 1800, 1'400'000, kUnprivileged, false},
        // Who root of a user namespace is to the file system cannot be
        // told from inside: only the room left to every user counts.
        {"1.4 MB of lyrics, within root's room, by root of a user namespace", 5, 1800, 1'400'000, kUnprivileged,
         false, becomeRootOfAUserNamespace},
        {"1.4 MB of lyrics, within root's room, by root of a namespace inside another", 5, 1800, 1'400'000,
         kUnprivileged, false, becomeRootOfANamespaceInsideAnother},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SmallFileSystem small(SmallFileSystem::ext4(1024, c.percentKeptForRoot),
                              16 * 1024 * 1024);
        if (small.failure())
            GTEST_SKIP() << *small.failure();
        const QDir folder(small.path());
        const QByteArray old = linesOfSize(60'000, QLatin1Char('o')).toUtf8();
        makeHardLinkedFile(folder, old);
        // Every other block of a filler given back.
        leaveFreeBlocks(folder, 0);
        takeRootsRoom(folder);
        const int filler = open(encoded(folder.filePath("filler")), O_WRONLY | O_CLOEXEC);
        for (fsblkcnt_t block = 0; block < c.givenBack; ++block)
            ASSERT_EQ(fallocate(filler, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(2 * block * 1024), 1024), 0)
                << std::strerror(errno);
        close(filler);
        const DiskBefore before = diskBefore(folder, old);
        // Each row's lyrics need more than others than root may take.
        ASSERT_GT(fsblkcnt_t((c.lyricsBytes + 1023) / 1024 - before.blocks / 2), before.free.others)
            << "the disk was not filled as the rows need";
        const QString lyrics = linesOfSize(c.lyricsBytes, QLatin1Char('x'));
        LyricWorkspace w;
        w.lyrics().SetText(lyrics);
        w.seams.nextSaveFileName = folder.filePath("a.txt");

        const ChildSave outcome = saveInChild(w, c.writer, c.prepare);

        if (outcome.failure)
            GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
        expectSavedOrAsItWas(w, folder, c.saved ? std::optional(lyrics.toUtf8()) : std::nullopt, before);
    }
}

constexpr qsizetype kMiB = 1024 * 1024;

SmallFileSystem::OnDisk mountedWith(SmallFileSystem::OnDisk kind, const QByteArray &options)
{
    kind.options = options;
    return kind;
}

// Lyrics written in place on the file systems writers use, with the blocks
// given left to others than root: saved where the writer can have the room,
// else refused with the file, its blocks and the disk's free room as they
// were.
TEST(SaveLyrics, WritingInPlaceOnANearlyFullDiskSavesOrLeavesAllAsItWas)
{
    // 15 blocks of 4 KiB; 100 KB of lyrics take 25.
    constexpr qsizetype kOldBytes = 61'440;
    constexpr qsizetype kLyricsBytes = 100'000;
    const QByteArray reserveUser = "resuid=" + QByteArray::number(kUnprivileged.user);
    const QByteArray reserveGroup = "resgid=" + QByteArray::number(kUnprivileged.group);
    const struct {
        const char *what;
        SmallFileSystem::OnDisk kind;
        qsizetype diskBytes;
        fsblkcnt_t freeBlocks;
        qsizetype lyricsBytes;
        std::optional<Writer> writer;
        bool saved;
    } cases[] = {
        // Writing over a block takes a new one on btrfs, and so does writing
        // the old text back should the write fail: 25 and 15 blocks.
        {"btrfs, a little more room than the file grows by", SmallFileSystem::btrfs(), 128 * kMiB, 13, kLyricsBytes,
         kUnprivileged, false},
        {"btrfs, room for just what the file grows by", SmallFileSystem::btrfs(), 128 * kMiB, 10, kLyricsBytes,
         kUnprivileged, false},
        {"btrfs, room for the lyrics but not for the old text written back too", SmallFileSystem::btrfs(),
         128 * kMiB, 30, kLyricsBytes, kUnprivileged, false},
        {"btrfs, room for the lyrics and the old text written back", SmallFileSystem::btrfs(), 128 * kMiB, 40,
         kLyricsBytes, kUnprivileged, true},
        // XFS reserves for the worst case of a whole range, blocks the file
        // has included.
        {"XFS, room for twice what the file grows by", SmallFileSystem::xfs(), 300 * kMiB, 22, kLyricsBytes,
         kUnprivileged, true},
        // 1 KiB blocks: the file grows by 24, one more than others may take.
        {"ext4, the writer the reserve's user", mountedWith(SmallFileSystem::ext4(1024, 5), reserveUser), 64 * kMiB,
         23, kOldBytes + 24 * 1024, kUnprivileged, true},
        {"ext4, the writer in the reserve's group", mountedWith(SmallFileSystem::ext4(1024, 5), reserveGroup),
         64 * kMiB, 23, kOldBytes + 24 * 1024, kUnprivileged, true},
        // Of 64 MiB of 1 KiB blocks, ext4 keeps 2 % (1310) for itself, which
        // root may not take either, beside the 5 % (3276) kept for root.
        {"ext4, root, more than its room but less than all that is free", SmallFileSystem::ext4(1024, 5), 64 * kMiB,
         1000, kOldBytes + (1000 + 3276 + 600) * 1024, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SmallFileSystem small(c.kind, c.diskBytes);
        if (small.failure())
            GTEST_SKIP() << *small.failure();
        const QDir folder(small.path());
        const QByteArray old = linesOfSize(kOldBytes, QLatin1Char('o')).toUtf8();
        makeHardLinkedFile(folder, old);
        leaveFreeBlocks(folder, c.freeBlocks);
        const DiskBefore before = diskBefore(folder, old);
        // What the file grows by fits in all the free blocks, which no one
        // is given whole: each row asks who may have which of them.
        const blksize_t block = statusOf(folder.filePath("a.txt")).st_blksize;
        ASSERT_LE(fsblkcnt_t((c.lyricsBytes + block - 1) / block - before.blocks * 512 / block), before.free.all)
            << "the disk was not filled as the rows need";
        const QString lyrics = linesOfSize(c.lyricsBytes, QLatin1Char('x'));
        LyricWorkspace w;
        w.lyrics().SetText(lyrics);
        w.seams.nextSaveFileName = folder.filePath("a.txt");

        const ChildSave outcome = saveInChild(w, c.writer);

        if (outcome.failure)
            GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
        expectSavedOrAsItWas(w, folder, c.saved ? std::optional(lyrics.toUtf8()) : std::nullopt, before);
    }
}

// Another program fills a btrfs while the lyrics are written over the old
// text: the room reserved past the file's end is given back first, and only
// the blocks the lyrics changed get their old text back, since each block
// written takes a new one. The file holds its old text and takes the blocks
// it took. (Not the disk's room: btrfs keeps a block written over while the
// rest of its extent is in use.)
TEST(SaveLyrics, ABtrfsFilledDuringTheSaveGetsTheOldTextBack)
{
    const QByteArray old = linesOfSize(61'440, QLatin1Char('o')).toUtf8();
    // 18 blocks of 4 KiB, over the old text's 15.
    const QByteArray newText = linesOfSize(70'000, QLatin1Char('x')).toUtf8();
    const struct {
        const char *what;
        QByteArray lyrics;
        QString reason;
    } cases[] = {
        {"new lyrics", newText, writtenBack(ENOSPC)},
        // The disk takes the first two blocks only.
        {"lyrics that begin as the old text does", old.first(8192) + newText.sliced(8192),
         kNoSpaceLeftUnchanged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SmallFileSystem small(SmallFileSystem::btrfs(), 128 * kMiB);
        if (small.failure())
            GTEST_SKIP() << *small.failure();
        const QDir folder(small.path());
        makeHardLinkedFile(folder, old);
        // Room for what the file grows by, and two blocks more.
        FilledAtTheReservation disk(folder, 5);
        LyricWorkspace w(disk);
        w.lyrics().SetText(QString::fromUtf8(c.lyrics));
        w.seams.nextSaveFileName = folder.filePath("a.txt");

        w.window.btnSaveLyricsToFile()->click();

        EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + c.reason});
        EXPECT_EQ(fileBytes(folder.filePath("b.txt")), old);
        ASSERT_NE(disk.blocksBefore, -1) << "no room was reserved";
        EXPECT_EQ(statusOf(folder.filePath("a.txt")).st_blocks, disk.blocksBefore);
    }
}

// A file that begins with a hole: lyrics written over it take room there,
// which is reserved first. A save that fails gives back what it took in
// the hole, and writes no zeros back into it: the file takes the blocks it
// took, and the disk has its free room. A hole that cannot be given back
// is said to be so. On each file system that reserves room in its own way.
TEST(SaveLyrics, AFailedSaveIntoAFileWithHolesKeepsNoRoom)
{
    // 160 KiB of hole, 160 KiB of text; the lyrics fill 150 KiB of the hole,
    // their last block in part. The text alone counts for more blocks than
    // the lyrics take, so only the reservation tells a shortage.
    constexpr qsizetype kHoleBytes = 160 * 1024;
    const QByteArray text = linesOfSize(160 * 1024, QLatin1Char('o')).toUtf8();
    const QString lyrics = linesOfSize(150 * 1024 - 100, QLatin1Char('x'));
    const auto realDisk = [] { return std::make_shared<platform::DiskWrites>(); };
    const auto filledDuringTheWrite = [] { return std::make_shared<DiskWithRoom>(100 * 1024, 1); };
    const auto noHolePunched = [] { return refuseHolePunches(EIO); };
    const SmallFileSystem::OnDisk ext4 = SmallFileSystem::ext4(1024);
    const struct {
        const char *what;
        SmallFileSystem::OnDisk kind;
        qsizetype diskBytes;
        fsblkcnt_t freeBlocks;
        std::function<std::shared_ptr<platform::DiskWrites>()> disk;
        QString reason;
        bool roomBack;
        ChildPreparation prepare = {};
    } cases[] = {
        // 1 KiB blocks.
        {"ext4, too little room for the lyrics in the hole", ext4, 16 * kMiB, 80, realDisk, kNoSpaceLeftUnchanged,
         true},
        {"ext4, a disk filled while the lyrics are written", ext4, 16 * kMiB, 400, filledDuringTheWrite,
         writtenBack(ENOSPC), true},
        {"ext4, too little room, and no hole can be punched", ext4, 16 * kMiB, 80, realDisk, roomKept(ENOSPC, EIO),
         false, noHolePunched},
        {"ext4, a disk filled while the lyrics are written, and no hole can be punched", ext4, 16 * kMiB, 400,
         filledDuringTheWrite, roomKept(ENOSPC, EIO), false, noHolePunched},
        // Nothing was reserved or written, so no hole needs punching.
        {"ext4, a file system that neither reserves room nor punches holes, full at the first byte", ext4,
         16 * kMiB, 400, [] { return std::make_shared<DiskWithRoom>(0, 1); }, kNoSpaceLeftUnchanged, true,
         [] { return refuseRoomReservation(EOPNOTSUPP); }},
        // 4 KiB blocks: the lyrics take 38.
        {"XFS, too little room for the lyrics in the hole", SmallFileSystem::xfs(), 300 * kMiB, 20, realDisk,
         kNoSpaceLeftUnchanged, true},
        {"XFS, a disk filled while the lyrics are written", SmallFileSystem::xfs(), 300 * kMiB, 400,
         filledDuringTheWrite, writtenBack(ENOSPC), true},
        {"btrfs, a disk filled while the lyrics are written", SmallFileSystem::btrfs(), 128 * kMiB, 400,
         filledDuringTheWrite, writtenBack(ENOSPC), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SmallFileSystem small(c.kind, c.diskBytes);
        if (small.failure())
            GTEST_SKIP() << *small.failure();
        const QDir folder(small.path());
        makeHardLinkedFile(folder, {});
        const int file = open(encoded(folder.filePath("a.txt")), O_WRONLY | O_CLOEXEC);
        ASSERT_EQ(pwrite(file, text.constData(), text.size(), kHoleBytes), text.size()) << std::strerror(errno);
        close(file);
        leaveFreeBlocks(folder, c.freeBlocks);
        const DiskBefore before = diskBefore(folder, QByteArray(kHoleBytes, '\0') + text);
        const auto disk = c.disk();
        LyricWorkspace w(*disk);
        w.lyrics().SetText(lyrics);
        w.seams.nextSaveFileName = folder.filePath("a.txt");

        const ChildSave outcome = saveInChild(w, kUnprivileged, c.prepare);

        if (outcome.failure)
            GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
        EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + c.reason});
        EXPECT_EQ(fileBytes(folder.filePath("b.txt")), before.text);
        if (c.roomBack) {
            EXPECT_EQ(statusOf(folder.filePath("a.txt")).st_blocks, before.blocks);
            EXPECT_EQ(freeBlocksUnder(folder), before.free)
                << "free blocks before: " << before.free.all << ", for others than root: " << before.free.others;
        }
    }
}

// Old text far longer than the lyrics: only what the lyrics overwrite is
// read and kept, so the save costs what the lyrics cost. The old file is
// sparse, so it takes no room on the disk.
TEST(SaveLyrics, WritingInPlaceOverALargeFileCostsWhatTheLyricsCost)
{
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    makeHardLinkedFile(folder, linesOfSize(64 * 1024, QLatin1Char('o')).toUtf8());
    constexpr qint64 kOldLength = qint64(1) << 30;
    if (truncate(encoded(folder.filePath("a.txt")), kOldLength) != 0)
        GTEST_SKIP() << "no file of 1 GiB here: " << std::strerror(errno);
    constexpr qsizetype kLyricsLength = 2 * 1024 * 1024;
    const QString lyrics = linesOfSize(kLyricsLength, QLatin1Char('x'));
    ObservedDisk disk;
    LyricWorkspace w(disk);
    w.lyrics().SetText(lyrics);
    w.seams.nextSaveFileName = folder.filePath("a.txt");

    resetPeakMemory();
    const qint64 residentBefore = processMemoryKiB("VmRSS");
    w.window.btnSaveLyricsToFile()->click();
    const qint64 peak = processMemoryKiB("VmHWM");

    EXPECT_EQ(w.seams.messageBoxes,
              QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(folder.filePath("a.txt"))});
    EXPECT_EQ(disk.bytesRead, kLyricsLength);
    // The window hands the lyrics over as text, two bytes a character,
    // through one copy; the save holds them as UTF-8 and the old bytes they
    // overwrite: some five times their length, nine where AddressSanitizer
    // keeps what is freed (reading the old file whole took a thousand times).
    const qint64 bound = (kResidentMemoryShowsWhatIsKept ? 16 : 32) * kLyricsLength;
    EXPECT_LT((peak - residentBefore) * 1024, bound) << "KiB before: " << residentBefore;
    ASSERT_EQ(statusOf(folder.filePath("b.txt")).st_size, kLyricsLength);
    EXPECT_EQ(fileBytes(folder.filePath("b.txt")), lyrics.toUtf8());
}

// What a failed write in place leaves in the file.
enum class Left { TheOldText, TheLyrics, Unknown };

struct RewriteFailureCase {
    const char *what;
    std::function<std::shared_ptr<platform::DiskWrites>()> disk;
    QString reason;
    Left left;
    // The old text is 4096 bytes long.
    qsizetype lyricsBytes = 8192;
    ChildPreparation prepare = {};
    bool beginsWithTheOldText = false;
};

class RewriteFailureTest : public testing::TestWithParam<RewriteFailureCase> {};

TEST_P(RewriteFailureTest, SaysWhetherTheOldTextIsBack)
{
    const RewriteFailureCase &c = GetParam();
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    const QByteArray old = linesOfSize(4096, QLatin1Char('o')).toUtf8();
    makeHardLinkedFile(folder, old);
    const auto disk = c.disk ? c.disk() : std::make_shared<platform::DiskWrites>();
    LyricWorkspace w(*disk);
    const QString lyrics = c.beginsWithTheOldText
                               ? QString::fromUtf8(old) + linesOfSize(c.lyricsBytes - old.size(), QLatin1Char('x'))
                               : linesOfSize(c.lyricsBytes, QLatin1Char('x'));
    w.lyrics().SetText(lyrics);
    w.seams.nextSaveFileName = folder.filePath("a.txt");

    const ChildSave outcome = saveInChild(w, kUnprivileged, c.prepare);

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + c.reason});
    if (c.left != Left::Unknown) {
        const QByteArray expected = c.left == Left::TheOldText ? old : lyrics.toUtf8();
        EXPECT_EQ(fileBytes(folder.filePath("a.txt")), expected);
        EXPECT_EQ(fileBytes(folder.filePath("b.txt")), expected);
    }
    expectOneFileOfTwoNames(folder);
}

// A disk whose sync of a file fails the given time, counted from 1.
std::shared_ptr<platform::DiskWrites> failingFileSync(int failing)
{
    return std::make_shared<WatchedSyncDisk>([count = 0, failing](bool folder) mutable {
        if (folder || ++count != failing)
            return 0;
        errno = EIO;
        return -1;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Disks, RewriteFailureTest,
    testing::Values(
        RewriteFailureCase{"disk full part-way", [] { return std::make_shared<DiskWithRoom>(1000, 1); },
                           writtenBack(ENOSPC), Left::TheOldText},
        RewriteFailureCase{"failing sync", [] { return failingFileSync(1); }, writtenBack(EIO), Left::TheOldText},
        RewriteFailureCase{"disk full for good part-way", [] { return std::make_shared<DiskWithRoom>(1000); },
                           notPutBack(ENOSPC, ENOSPC), Left::Unknown},
        // Room was reserved past the old end: a cut that fails keeps it.
        RewriteFailureCase{"failing cut after longer lyrics failed before the old end",
                           [] { return std::make_shared<DiskWithRoom>(1000, 1); }, roomKept(ENOSPC, EIO),
                           Left::TheOldText, 8192, [] { return refuseLengthChanges(EIO); }},
        RewriteFailureCase{"failing cut after a reservation ran out of room",
                           [] { return std::make_shared<PartReservingDisk>(); }, roomKept(ENOSPC, EIO),
                           Left::TheOldText, 8192, [] { return refuseLengthChanges(EIO); }},
        // No byte of the old text changed, but the file grew past it.
        RewriteFailureCase{"failing cut after lyrics that begin with the old text grew the file",
                           [] { return std::make_shared<DiskWithRoom>(4096 + 1000, 1); }, notPutBack(ENOSPC, EIO),
                           Left::Unknown, 8192, [] { return refuseLengthChanges(EIO); }, true},
        // Shorter lyrics: the file is cut to their length only once they
        // are synced, and its end is never touched before.
        RewriteFailureCase{"failing sync before the cut", [] { return failingFileSync(1); }, writtenBack(EIO),
                           Left::TheOldText, 1000},
        RewriteFailureCase{"failing cut", {}, writtenBack(EIO), Left::TheOldText, 1000,
                           [] { return refuseLengthChanges(EIO); }},
        RewriteFailureCase{"failing sync after the cut", [] { return failingFileSync(2); },
                           QStringLiteral("The file holds the lyrics, but cutting off the rest of its old text could "
                                          "not be synced to the disk (%1): after a power cut that rest may be back "
                                          "after them.")
                               .arg(QString::fromLocal8Bit(std::strerror(EIO))),
                           Left::TheLyrics, 1000},
        RewriteFailureCase{"failing close", {}, notClosed("into the file", EIO), Left::TheLyrics, 8192,
                           [] { return refuseCloses(EIO); }},
        // Nothing the file took needed putting back.
        RewriteFailureCase{"disk full at the first byte", [] { return std::make_shared<DiskWithRoom>(0, 1); },
                           leftUnchanged(reasonOf(ENOSPC)), Left::TheOldText},
        RewriteFailureCase{"memory running out while the lyrics are written",
                           [] { return std::make_shared<ObservedDisk>(ObservedDisk::Call::Write); },
                           leftUnchanged(reasonOf(ENOMEM)), Left::TheOldText}),
    NameFromWhat());

// Room for the whole text is found before the first byte is written.
TEST(SaveLyrics, NoRoomToWriteInPlaceLeavesTheFileAsItWas)
{
    const QByteArray old = linesOfSize(8 * 1024, QLatin1Char('o')).toUtf8();
    SmallFileSystem small(old.size() + 16 * 1024, 0);
    if (small.failure())
        GTEST_SKIP() << *small.failure();
    const QDir folder(small.path());
    makeHardLinkedFile(folder, old);
    LyricWorkspace w;
    w.lyrics().SetText(linesOfSize(64 * 1024, QLatin1Char('x')));
    w.seams.nextSaveFileName = folder.filePath("a.txt");

    w.window.btnSaveLyricsToFile()->click();

    EXPECT_EQ(w.seams.messageBoxes,
              QStringList{kSaveFailed + kNoSpace + QStringLiteral(". The existing file was left unchanged.")});
    EXPECT_EQ(fileBytes(folder.filePath("a.txt")), old);
    EXPECT_EQ(fileBytes(folder.filePath("b.txt")), old);
    expectOneFileOfTwoNames(folder);
}

// Another program's lease on the file: the save neither waits for it to be
// given up (the system's patience is lease-break-time, 45 s by default) nor
// goes on, and says so.
TEST(SaveLyrics, AnotherProgramsLeaseIsNotWaitedFor)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hold a lease on another user's file";
    const struct {
        const char *what;
        // A read lease keeps off a writer, a write lease a reader too.
        int lease;
        bool writtenInPlace;
    } cases[] = {
        {"a read lease on a file written in place", F_RDLCK, true},
        {"a write lease on a file replaced", F_WRLCK, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        const QDir folder(temporary.path());
        const QByteArray old = "the old lyrics\n";
        makeHardLinkedFile(folder, old);
        if (!c.writtenInPlace) {
            ASSERT_EQ(unlink(encoded(folder.filePath("b.txt"))), 0);
        }
        const int leased = open(encoded(folder.filePath("a.txt")), O_RDONLY | O_CLOEXEC);
        // The lease's holder is told of the save by a signal, here ignored.
        const sighandler_t told = signal(SIGIO, SIG_IGN);
        if (fcntl(leased, F_SETLEASE, c.lease) != 0) {
            signal(SIGIO, told);
            close(leased);
            GTEST_SKIP() << "no lease can be held here: " << std::strerror(errno);
        }
        LyricWorkspace w;
        w.lyrics().SetText(kNewWords);
        w.seams.nextSaveFileName = folder.filePath("a.txt");

        const auto start = std::chrono::steady_clock::now();
        const ChildSave outcome = saveInChild(w, kUnprivileged);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        close(leased);
        signal(SIGIO, told);

        if (outcome.failure)
            GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
        EXPECT_EQ(w.seams.messageBoxes,
                  QStringList{kSaveFailed
                              + QStringLiteral("Another program holds a lease on this file and has been asked to give "
                                               "it up; try the save again in a moment. ")
                              + kUnchanged});
        EXPECT_EQ(fileBytes(folder.filePath("a.txt")), old);
        // A save takes milliseconds, also with every core busy.
        constexpr std::chrono::milliseconds kBound{9'000};
        showTimeAgainst("save", took, kBound);
        EXPECT_LT(took, kBound);
    }
}

// --- Memory running out -------------------------------------------------------

// An old song in a.txt, of one name, or of two to be written in place; gives
// its text.
QByteArray putOldSong(const QDir &folder, bool writtenInPlace)
{
    const QByteArray old = linesOfSize(4096, QLatin1Char('o')).toUtf8();
    if (writtenInPlace)
        makeHardLinkedFile(folder, old);
    else
        writeBytes(folder.filePath("a.txt"), old);
    return old;
}

// Before the old file is touched, nothing is saved; after, the box says what
// the save left. (RewriteFailureTest has memory run out while a file is
// written in place.)
TEST(SaveLyrics, MemoryRunningOutSaysSoAndWhatWasLeft)
{
    const QString nothingSaved = QStringLiteral(
        "There was not enough memory for the save. Nothing was saved, and any file at that place was left as it was.");
    const struct {
        const char *what;
        bool writtenInPlace;
        std::function<std::shared_ptr<platform::DiskWrites>()> disk;
        QString reason;
        bool saved;
    } cases[] = {
        {"while the new file is written", false,
         [] { return std::make_shared<ObservedDisk>(ObservedDisk::Call::Write); }, nothingSaved, false},
        {"while what the lyrics overwrite is read", true,
         [] { return std::make_shared<ObservedDisk>(ObservedDisk::Call::Read); }, nothingSaved, false},
        {"while the folder is synced after the new file took the old one's place", false,
         [] {
             return std::make_shared<WatchedSyncDisk>([](bool folder) {
                 if (folder)
                     throw std::bad_alloc();
                 return 0;
             });
         },
         QStringLiteral("The folder could not be synced to the disk (%1). %2")
             .arg(QString::fromLocal8Bit(std::strerror(ENOMEM)), kReplacedButNotLasting),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        const QDir folder(temporary.path());
        const QByteArray old = putOldSong(folder, c.writtenInPlace);
        const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);
        const auto disk = c.disk();
        LyricWorkspace w(*disk);
        w.lyrics().SetText(kNewWords);
        w.seams.nextSaveFileName = folder.filePath("a.txt");

        w.window.btnSaveLyricsToFile()->click();

        EXPECT_EQ(w.seams.messageBoxes, QStringList{kSaveFailed + c.reason});
        EXPECT_TRUE(w.seams.unhandledExceptions.isEmpty());
        EXPECT_EQ(fileBytes(folder.filePath("a.txt")), c.saved ? kNewWords.toUtf8() : old);
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
}

// Once the file may have changed, memory running out while the words of a
// failure are put together is no save that touched nothing: the box says
// what the file may hold.
TEST(SaveLyrics, MemoryRunningOutAfterTheFileChangedSaysWhatItMayHold)
{
    if (kBuiltWithAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer ends the process where an allocation fails";
    const QString inPlace = QStringLiteral(
        "The save into the file did not finish, and there was not enough memory to say why. The file may hold the "
        "lyrics, part of them, or its text from before the save.");
    const struct {
        const char *what;
        bool writtenInPlace;
        qsizetype lyricsBytes;
        // The syncs, counted from 1 over files and folders alike, that fail.
        // Memory runs out at the second, the last of each save here.
        std::vector<int> failing;
        QString reason;
        Left left;
    } cases[] = {
        {"the folder's sync after the new file took the old one's place", false, 8192, {2},
         QStringLiteral("The folder could not be synced to the disk, and there was not enough memory to say why. ")
             + kReplacedButNotLasting,
         Left::TheLyrics},
        {"the sync of the old text written back", true, 8192, {1},
         QStringLiteral("The lyrics could not be written into the file, and there was not enough memory to say why; "
                        "what had been written was put back. The existing file was left unchanged."),
         Left::TheOldText},
        {"the old text not put back", true, 8192, {1, 2}, inPlace, Left::Unknown},
        {"the sync after the cut", true, 1000, {2}, inPlace, Left::TheLyrics},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        const QDir folder(temporary.path());
        const QByteArray old = putOldSong(folder, c.writtenInPlace);
        const QByteArray lyrics = linesOfSize(c.lyricsBytes, QLatin1Char('x')).toUtf8();

        // The save itself, not the window: the window's box too needs memory.
        const ChildReport outcome = reportFromChild([&]() -> QByteArray {
            MemoryShortage shortage;
            std::optional<std::string> noShortage;
            int syncs = 0;
            WatchedSyncDisk disk([&](bool) {
                if (++syncs == 2)
                    noShortage = shortage.begin();
                if (std::find(c.failing.begin(), c.failing.end(), syncs) == c.failing.end())
                    return 0;
                errno = EIO;
                return -1;
            });
            QByteArray report;
            try {
                platform::saveFileSafely(folder.filePath("a.txt"), lyrics, disk);
                shortage.end();
                report = "Msaved";
            } catch (const platform::SaveFailure &failure) {
                shortage.end();
                report = 'M' + failure.message().toUtf8();
            } catch (const std::bad_alloc &) {
                shortage.end();
                report = "Mstd::bad_alloc";
            }
            return noShortage ? 'F' + QByteArray::fromStdString(*noShortage) : report;
        });

        ASSERT_FALSE(outcome.failure) << *outcome.failure;
        if (outcome.report.startsWith('F'))
            GTEST_SKIP() << "no shortage of memory here: " << outcome.report.mid(1).toStdString();
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(QString::fromUtf8(outcome.report.mid(1)), c.reason);
        if (c.left != Left::Unknown) {
            EXPECT_EQ(fileBytes(folder.filePath("a.txt")), c.left == Left::TheOldText ? old : lyrics);
        }
    }
}

// Taking the lyrics from the window is part of the save too: memory running
// out there is said in words, and nothing is saved.
TEST(SaveLyrics, MemoryRunningOutWhileTakingTheTextSaysSo)
{
    if (kBuiltWithAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer ends the process where an allocation fails";
    QTemporaryDir folder;
    LyricWorkspace w;
    const QString path = folder.filePath("song.txt");
    w.seams.nextSaveFileName = path;
    // The text is taken as a copy of two bytes a character: 80 MiB, where
    // the process may grow by only 4 MiB, and more than the room that the
    // allocator keeps for another thread (64 MiB) could hold.
    constexpr qsizetype kCharacters = 40 * 1024 * 1024;

    const ChildSave outcome = saveInChild(w, std::nullopt, [&w]() -> std::optional<std::string> {
        // Large blocks come from the system afresh, not from room the
        // process took for earlier ones, so that the limit holds them.
        if (mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 1)
            return "cannot set where large blocks come from";
        w.lyrics().SetText(linesOfSize(kCharacters, QLatin1Char('x')));
        const qint64 size = processMemoryKiB("VmSize") * 1024;
        const rlimit limit{rlim_t(size + 4 * 1024 * 1024), rlim_t(size + 4 * 1024 * 1024)};
        if (size < 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            return std::string("cannot limit the address space: ") + std::strerror(errno);
        if (void *room = malloc(2 * kCharacters)) {
            free(room);
            return "the process has room for the text all the same";
        }
        return std::nullopt;
    });

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    EXPECT_EQ(outcome.signal, 0);
    // No file was chosen yet, so no place to speak of.
    EXPECT_EQ(w.seams.messageBoxes,
              QStringList{kSaveFailed + QStringLiteral("There was not enough memory for the save. Nothing was saved.")});
    EXPECT_FALSE(QFileInfo::exists(path));
}

// --- Links in shared folders ------------------------------------------------

constexpr uid_t kStranger = 4646;

struct SharedLinkCase {
    const char *what;
    uid_t linkOwner;
    // The link stands for the writer's folder rather than the file.
    bool toFolder;
    bool followed;
};

class SharedFolderLinkTest : public testing::TestWithParam<SharedLinkCase> {};

// In the folder: "shared", the bandmate's, that everyone may write but only
// owners may empty, and "home", the writer's own.
void makeSharedAndHome(const QDir &folder)
{
    setMode(folder.path(), 0755);
    ASSERT_TRUE(folder.mkdir("shared"));
    ASSERT_TRUE(folder.mkdir("home"));
    setOwner(folder.filePath("shared"), kBandmate, kBandmate);
    setMode(folder.filePath("shared"), 01777);
    setOwner(folder.filePath("home"), kWriter, kWriter);
}

// In a folder that everyone may write but only owners may empty, as /tmp,
// a stranger's link could lead the save onto the writer's own file.
TEST_P(SharedFolderLinkTest, FollowsOnlyTheWritersOrTheFolderOwnersLinks)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give links to other users";
    const SharedLinkCase &c = GetParam();
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    makeSharedAndHome(folder);
    const QDir shared(folder.filePath("shared"));
    const QDir home(folder.filePath("home"));
    const QByteArray old = "the writer's own lyrics\n";
    const QString mine = home.filePath("mine.txt");
    writeBytes(mine, old);
    setOwner(mine, kWriter, kWriter);
    const QString link = shared.filePath(c.toFolder ? "drafts" : "song.txt");
    ASSERT_EQ(symlink(encoded(c.toFolder ? home.path() : mine), encoded(link)), 0);
    ASSERT_EQ(lchown(encoded(link), c.linkOwner, c.linkOwner), 0);
    const QString picked = c.toFolder ? link + "/mine.txt" : link;
    LyricWorkspace w;
    w.lyrics().SetText(kNewWords);
    w.seams.nextSaveFileName = picked;

    const ChildSave outcome = saveInChild(w, Writer{kWriter, kWriter});

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    if (c.followed) {
        EXPECT_EQ(w.seams.messageBoxes, QStringList{"Lyrics file saved: " + QDir::toNativeSeparators(picked)});
        EXPECT_EQ(fileBytes(mine), kNewWords.toUtf8());
    } else {
        EXPECT_EQ(w.seams.messageBoxes,
                  QStringList{kSaveFailed
                              + QStringLiteral("The link \"%1\" belongs to someone else in a shared folder, so it "
                                               "was not followed. Nothing was written.")
                                    .arg(QDir::toNativeSeparators(link))});
        EXPECT_EQ(fileBytes(mine), old);
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_EQ(shared.entryList(everything), QStringList{QFileInfo(link).fileName()});
    EXPECT_EQ(home.entryList(everything), QStringList{"mine.txt"});
}

INSTANTIATE_TEST_SUITE_P(Owners, SharedFolderLinkTest,
                         testing::Values(SharedLinkCase{"a stranger's link to the writer's file", kStranger, false, false},
                                         SharedLinkCase{"a stranger's link to the writer's folder", kStranger, true, false},
                                         SharedLinkCase{"the writer's own link", kWriter, false, true},
                                         SharedLinkCase{"the folder owner's link", kBandmate, false, true}),
                         NameFromWhat());

// --- Names changed in the middle of a save -------------------------------------

// A stranger's folder in a shared folder that everyone may write but only
// owners may empty, the writer's own folder, and a file nobody but root may
// write.
struct SharedPlaces {
    QDir shared;
    QDir theirs;
    QDir home;
    QString locked;
};

const QByteArray kWritersOwnLyrics = "the writer's own lyrics\n";
const QString kTakenPlace =
    QStringLiteral("Another file took this file's place during the save. Nothing was written.");

struct SwapCase {
    const char *what;
    // Puts the writer's files into the stranger's folder.
    std::function<void(const SharedPlaces &)> prepare;
    // What the stranger does once the save has walked the path to
    // theirs/song.txt.
    std::function<void(const SharedPlaces &)> swap;
    // Paths in the shared folder that end up holding the lyrics; none where
    // the save is refused.
    QStringList holdingTheLyrics;
    // Paths in the shared folder that still hold the old text.
    QStringList holdingTheOldText = {};
    // Paths in the shared folder that hold the stranger's own text.
    QStringList holdingTheStrangersText = {};
    // On a file system that gives a deleted file's inode number to the next
    // new file, so that only the file held tells the two apart.
    bool numberReused = false;
};

const QByteArray kStrangersText = "the stranger's own\n";

class NameChangedAfterTheWalkTest : public testing::TestWithParam<SwapCase> {};

// Whether a file made in the folder just after one was deleted there takes
// the deleted one's inode number.
bool givesFreedNumbersStraightBack(const QDir &folder)
{
    const QString probe = folder.filePath("probe");
    writeBytes(probe, "probe");
    const ino_t freed = statusOf(probe).st_ino;
    EXPECT_EQ(unlink(encoded(probe)), 0);
    writeBytes(probe, "probe");
    const bool reused = statusOf(probe).st_ino == freed;
    EXPECT_EQ(unlink(encoded(probe)), 0);
    return reused;
}

// The path is walked once: whatever its names lead to later, the save
// writes in the folder it checked, and into no file but the one it found.
TEST_P(NameChangedAfterTheWalkTest, NothingOutsideTheChosenFolderChanges)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const SwapCase &c = GetParam();
    QTemporaryDir temporary;
    QDir root(temporary.path());
    std::optional<SmallFileSystem> small;
    if (c.numberReused) {
        small.emplace(SmallFileSystem::ext4(), 16 * 1024 * 1024);
        if (small->failure())
            GTEST_SKIP() << *small->failure();
        root.setPath(small->path());
    }
    makeSharedAndHome(root);
    ASSERT_TRUE(root.mkdir("shared/d"));
    const SharedPlaces places{QDir(root.filePath("shared")), QDir(root.filePath("shared/d")),
                              QDir(root.filePath("home")), root.filePath("locked.txt")};
    setOwner(places.theirs.path(), kStranger, kStranger);
    setMode(places.theirs.path(), 0777);
    writeBytes(places.home.filePath("song.txt"), kWritersOwnLyrics);
    setOwner(places.home.filePath("song.txt"), kWriter, kWriter);
    writeBytes(places.locked, "root's own\n");
    setMode(places.locked, 0600);
    if (c.numberReused && !givesFreedNumbersStraightBack(places.theirs))
        GTEST_SKIP() << "this file system does not give a deleted file's inode number to the next new file";
    if (c.prepare)
        c.prepare(places);
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList homeBefore = places.home.entryList(everything);

    const ParentStep swap([&] { c.swap(places); });
    ObservedDisk disk;
    disk.walked = [&swap] { swap.takeFromChild(); };
    LyricWorkspace w(disk);
    w.lyrics().SetText(kNewWords);
    const QString picked = places.theirs.filePath("song.txt");
    w.seams.nextSaveFileName = picked;
    const ChildSave outcome = saveInChild(w, Writer{kWriter, kWriter});

    if (outcome.failure)
        GTEST_SKIP() << "cannot save as asked here: " << *outcome.failure;
    EXPECT_EQ(places.home.entryList(everything), homeBefore);
    EXPECT_EQ(fileBytes(places.home.filePath("song.txt")), kWritersOwnLyrics);
    EXPECT_EQ(fileBytes(places.locked), "root's own\n");
    EXPECT_EQ(w.seams.messageBoxes,
              QStringList{c.holdingTheLyrics.isEmpty() ? kSaveFailed + kTakenPlace
                                                       : "Lyrics file saved: " + QDir::toNativeSeparators(picked)});
    for (const QString &path : c.holdingTheLyrics)
        EXPECT_EQ(fileBytes(places.shared.filePath(path)), kNewWords.toUtf8()) << path.toStdString();
    for (const QString &path : c.holdingTheOldText)
        EXPECT_EQ(fileBytes(places.shared.filePath(path)), "the old lyrics\n") << path.toStdString();
    for (const QString &path : c.holdingTheStrangersText)
        EXPECT_EQ(fileBytes(places.shared.filePath(path)), kStrangersText) << path.toStdString();
}

// The stranger moves their folder aside and puts a link of theirs to the
// writer's folder in its place.
void swapFolderForLinkHome(const SharedPlaces &places)
{
    ASSERT_EQ(rename(encoded(places.theirs.path()), encoded(places.shared.filePath("d.walked"))), 0);
    ASSERT_EQ(symlink(encoded(places.home.path()), encoded(places.theirs.path())), 0);
    ASSERT_EQ(lchown(encoded(places.theirs.path()), kStranger, kStranger), 0);
}

void putWritersSong(const SharedPlaces &places)
{
    writeBytes(places.theirs.filePath("song.txt"), "the old lyrics\n");
    setOwner(places.theirs.filePath("song.txt"), kWriter, kWriter);
}

// The writer's song of two names, written in place.
void putWritersSongOfTwoNames(const SharedPlaces &places)
{
    putWritersSong(places);
    ASSERT_EQ(link(encoded(places.theirs.filePath("song.txt")), encoded(places.theirs.filePath("other.txt"))), 0);
}

// The stranger deletes the song and makes a file of their own of that name,
// of the mode given. The song is held open by the save, so its inode number
// is not free to be given to the new file, even where the file system would.
std::function<void(const SharedPlaces &)> replaceSongWithStrangersFile(mode_t mode)
{
    return [mode](const SharedPlaces &places) {
        const QString song = places.theirs.filePath("song.txt");
        ASSERT_EQ(unlink(encoded(song)), 0);
        writeBytes(song, kStrangersText);
        setOwner(song, kStranger, kStranger);
        setMode(song, mode);
    };
}

// The stranger deletes the song and puts a pipe with no reader in its place,
// which anyone may write.
void replaceSongWithPipe(const SharedPlaces &places)
{
    const QString song = places.theirs.filePath("song.txt");
    ASSERT_EQ(unlink(encoded(song)), 0);
    ASSERT_EQ(mkfifo(encoded(song), 0666), 0);
    ASSERT_EQ(lchown(encoded(song), kStranger, kStranger), 0);
    setMode(song, 0666);
}

// The writer's own device in the stranger's folder, as /dev/null is.
void putWritersDevice(const SharedPlaces &places)
{
    struct stat null {};
    const QString song = places.theirs.filePath("song.txt");
    ASSERT_EQ(stat("/dev/null", &null), 0);
    ASSERT_EQ(mknod(encoded(song), S_IFCHR | 0666, null.st_rdev), 0);
    ASSERT_EQ(lchown(encoded(song), kWriter, kWriter), 0);
}

// The stranger moves the song aside and makes its name lead elsewhere.
void moveSongAside(const SharedPlaces &places)
{
    ASSERT_EQ(rename(encoded(places.theirs.filePath("song.txt")), encoded(places.theirs.filePath("song.moved"))), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, NameChangedAfterTheWalkTest,
    testing::Values(
        SwapCase{"a new file in a folder swapped for a link to the writer's folder", {}, swapFolderForLinkHome,
                 {"d.walked/song.txt"}},
        SwapCase{"the writer's file in a folder swapped for a link to the writer's folder", putWritersSong,
                 swapFolderForLinkHome, {"d.walked/song.txt"}},
        SwapCase{"a file of two names in a folder swapped for a link to the writer's folder",
                 putWritersSongOfTwoNames, swapFolderForLinkHome, {"d.walked/song.txt", "d.walked/other.txt"}},
        // Opened without following a link: root's file is never opened.
        SwapCase{"a file of two names swapped for a link to a file the writer may not write",
                 putWritersSongOfTwoNames,
                 [](const SharedPlaces &places) {
                     moveSongAside(places);
                     ASSERT_EQ(symlink(encoded(places.locked), encoded(places.theirs.filePath("song.txt"))), 0);
                 },
                 {},
                 {"d/song.moved", "d/other.txt"}},
        SwapCase{"a file of two names swapped for another name of the writer's own file", putWritersSongOfTwoNames,
                 [](const SharedPlaces &places) {
                     moveSongAside(places);
                     ASSERT_EQ(link(encoded(places.home.filePath("song.txt")),
                                    encoded(places.theirs.filePath("song.txt"))),
                               0);
                 },
                 {},
                 {"d/song.moved", "d/other.txt"}},
        // The file as it is, not as it was walked: a second name made since
        // keeps no old text.
        SwapCase{"a second name made for the writer's file", putWritersSong,
                 [](const SharedPlaces &places) {
                     ASSERT_EQ(link(encoded(places.theirs.filePath("song.txt")),
                                    encoded(places.theirs.filePath("other.txt"))),
                               0);
                 },
                 {"d/song.txt", "d/other.txt"}},
        SwapCase{"the writer's file deleted and a stranger's file anyone may write made in its place",
                 putWritersSong, replaceSongWithStrangersFile(0666), {}, {}, {"d/song.txt"}, true},
        SwapCase{"the writer's file deleted and a stranger's read-only file made in its place", putWritersSong,
                 replaceSongWithStrangersFile(0644), {}, {}, {"d/song.txt"}, true},
        // Refused at once, never waiting for a reader.
        SwapCase{"the writer's file swapped for a pipe", putWritersSong, replaceSongWithPipe, {}},
        SwapCase{"the writer's device swapped for a pipe", putWritersDevice, replaceSongWithPipe, {}}),
    NameFromWhat());

// The system follows ".." in a link from the folder the link really is in,
// not from the name it was reached by.
TEST(SaveLyrics, ALinkInALinkedFolderLeadsWhereTheSystemGoes)
{
    QTemporaryDir temporary;
    QDir folder(temporary.path());
    ASSERT_TRUE(folder.mkpath("real/dir"));
    writeBytes(folder.filePath("real/target.txt"), "the old lyrics\n");
    writeBytes(folder.filePath("target.txt"), "another song\n");
    ASSERT_EQ(symlink("real/dir", QFile::encodeName(folder.filePath("dl")).constData()), 0);
    ASSERT_EQ(symlink("../target.txt", QFile::encodeName(folder.filePath("real/dir/link.txt")).constData()), 0);

    expectNewWordsSaved(folder.filePath("dl/link.txt"));

    EXPECT_EQ(fileBytes(folder.filePath("real/target.txt")), kNewWords.toUtf8());
    EXPECT_EQ(fileBytes(folder.filePath("target.txt")), "another song\n");
    EXPECT_EQ(QFileInfo(folder.filePath("real/dir/link.txt")).isSymLink(), true);
}

TEST(SaveLyrics, ReplacesFilesUpToTheLongestName)
{
    QTemporaryDir folder;
    if (pathconf(QFile::encodeName(folder.path()).constData(), _PC_NAME_MAX) < 255)
        GTEST_SKIP() << "names of 255 bytes are not allowed here";
    // Three bytes each in UTF-8: 249, 252 and 255 bytes.
    for (const int characters : {83, 84, 85}) {
        SCOPED_TRACE(characters);
        const QString path = folder.filePath(QString(characters, QChar(0x96E8)));
        writeBytes(path, "the old lyrics\n");

        expectNewWordsSaved(path);

        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QFile::remove(path);
    }
}

TEST(SaveLyrics, ReplacingKeepsUserAttributes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("song.txt");
    writeBytes(path, "the old lyrics\n");
    const QByteArray name = QFile::encodeName(path);
    const std::vector<std::pair<const char *, QByteArray>> attributes{
        {"user.comment", "second draft, with Ana"}, {"user.xdg.origin.url", "https://example.org/song.txt"}};
    for (const auto &[key, value] : attributes) {
        if (setxattr(name.constData(), key, value.constData(), value.size(), 0) != 0)
            GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    }

    expectNewWordsSaved(path);

    for (const auto &[key, value] : attributes) {
        char kept[256];
        const ssize_t length = getxattr(name.constData(), key, kept, sizeof kept);
        EXPECT_EQ(length < 0 ? QByteArray() : QByteArray(kept, length), value) << key;
    }
}

} // namespace
