/*
 * Tests the caching in DonatePayPal. A picture that was read once is kept for the rest of the run,
 * even after its file is removed or replaced. A missing or unreadable file gives a null image, and
 * the file is read again on the next call.
 */
#include "InfoWindowsFixture.h"

#include "info_windows/DonationPicture.h"

#include <QDir>
#include <QFile>

using DonationPictureTest = InfoWindowsTest;

TEST_F(DonationPictureTest, IsReadOnceAndKeptForTheRun)
{
    writeTwoColourPicture(kDonationPictureFileName, QSize(380, 210), Qt::red, Qt::blue);
    const QImage first = DonatePayPal();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(380, 210));

    removeFile(kDonationPictureFileName);
    const QImage second = DonatePayPal();
    // An equal cacheKey shows that the very same kept image came back, even though the file is
    // gone.
    EXPECT_EQ(second.cacheKey(), first.cacheKey());

    writeTwoColourPicture(kDonationPictureFileName, QSize(10, 10), Qt::green, Qt::green);
    EXPECT_EQ(DonatePayPal().cacheKey(), first.cacheKey());
}

TEST_F(DonationPictureTest, MissingOrUnreadableFileGivesNoPictureAndIsTriedAgain)
{
    EXPECT_TRUE(DonatePayPal().isNull());

    QFile garbage(QDir(applicationFolder.path()).filePath(kDonationPictureFileName));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    // Bytes that are not a picture also give a null image. The failure is not kept, since the
    // valid file written next is picked up.
    EXPECT_TRUE(DonatePayPal().isNull());

    writeTwoColourPicture(kDonationPictureFileName, QSize(40, 20), Qt::red, Qt::blue);
    const QImage loaded = DonatePayPal();
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(40, 20));
}
