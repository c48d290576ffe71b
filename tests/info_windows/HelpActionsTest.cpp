/*
 * Tests the help menu commands with SeamCapture catching opened URLs and message boxes. The user
 * guide opens as a local file URL beside the executable. userGuideUrl keeps a folder name with a
 * space intact. bindHelpMenuActions ties the three named menu items to their commands.
 */
#include "InfoWindowsFixture.h"

#include "SeamCapture.h"
#include "info_windows/HelpActions.h"
#include "info_windows/winAbout.h"
#include "info_windows/winLicense.h"
#include "shell/MainMenuBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>

using HelpActionsTest = InfoWindowsTest;

TEST_F(HelpActionsTest, HelpForUsersOpensTheGuideBesideTheExecutableWithoutLookingForIt)
{
    SeamCapture seams;
    EXPECT_TRUE(HelpHelpforUsers_Action());
    ASSERT_EQ(seams.openedUrls.size(), 1u);
    const QUrl guide = seams.openedUrls[0];
    EXPECT_TRUE(guide.isLocalFile());
    EXPECT_EQ(guide.toLocalFile(),
              QDir(QCoreApplication::applicationDirPath()).filePath("UserDocumentation.html"));
    // No message box appears, since the command opens the URL without first looking for the file.
    EXPECT_TRUE(seams.messageBoxes.isEmpty());
}

TEST_F(HelpActionsTest, GuideUrlKeepsAFolderNameWithASpace)
{
    const QDir songBook(applicationFolder.filePath("Song Book"));
    // userGuideUrl is given the executable's file info and puts UserDocumentation.html in the same
    // folder; "Quillbrook" need not exist on disk.
    const QUrl guide = userGuideUrl(QFileInfo(songBook.filePath("Quillbrook")));
    EXPECT_EQ(guide.scheme(), "file");
    EXPECT_EQ(guide.toLocalFile(), songBook.filePath("UserDocumentation.html"));
    // The encoded form must show the space as %20 inside the folder name.
    EXPECT_TRUE(guide.toEncoded().endsWith("/Song%20Book/UserDocumentation.html")) << guide.toEncoded().constData();
}

TEST_F(HelpActionsTest, HelpItemsReachTheirCommandsByName)
{
    SeamCapture seams;
    MainMenuBar bar;
    bindHelpMenuActions(bar);
    // The handler names must appear in this order: About, License Agreement, then the user guide.
    EXPECT_EQ(bar.menuHandlerNames(), QStringList({"HelpAbout", "HelpLicenseAgreement", "HelpHelpforUsers"}));

    bar.item("HelpAbout")->trigger();
    EXPECT_TRUE(winAbout::instance()->isVisible());

    bar.item("HelpLicenseAgreement")->trigger();
    EXPECT_TRUE(winLicense::instance()->isVisible());

    bar.item("HelpHelpforUsers")->trigger();
    ASSERT_EQ(seams.openedUrls.size(), 1u);
    EXPECT_TRUE(seams.openedUrls[0].toLocalFile().endsWith("/UserDocumentation.html"));
}
