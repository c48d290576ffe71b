/*
 * Implements InfoWindowsTest. SetUp points the application file lookup at the test's temporary
 * folder and drops any kept donation picture. TearDown deletes leftover About and License windows,
 * drops the picture again and clears the folder setting. writeTwoColourPicture and removeFile work
 * only inside that folder.
 */
#include "InfoWindowsFixture.h"

#include "info_windows/DonationPicture.h"
#include "info_windows/winAbout.h"
#include "info_windows/winLicense.h"
#include "platform/ui/ApplicationFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace {
// Searches the top-level widgets, so About and License windows are found whether they are shown or
// hidden.
void deleteInformationWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<winAbout *>(window) || qobject_cast<winLicense *>(window))
            delete window;
    }
}
} // namespace

void InfoWindowsTest::SetUp()
{
    ASSERT_TRUE(applicationFolder.isValid());
    platform::ApplicationFiles::setFolder(applicationFolder.path());
    // Forgetting the picture first keeps one that an earlier test cached from showing up in this
    // test.
    forgetDonationPicture();
}

void InfoWindowsTest::TearDown()
{
    deleteInformationWindows();
    forgetDonationPicture();
    platform::ApplicationFiles::setFolder(QString());
}

void InfoWindowsTest::writeTwoColourPicture(const QString &fileName, QSize size, QColor first, QColor second)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(second);
    QPainter painter(&picture);
    // The halves use integer division. For 95 by 105, halfWidth is 47 and halfHeight is 52, so the
    // bottom-right block is 48 by 53 and takes the odd column and row.
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, first);
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight, first);
    painter.end();
    // QImage::save picks the file format from the name's suffix, since no format is given.
    ASSERT_TRUE(picture.save(QDir(applicationFolder.path()).filePath(fileName)));
}

void InfoWindowsTest::removeFile(const QString &fileName)
{
    ASSERT_TRUE(QDir(applicationFolder.path()).remove(fileName));
}
