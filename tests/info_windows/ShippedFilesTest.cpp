#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

// The build places the user guide and the donation picture beside the
// executable, where the program looks for them.
TEST(ShippedFiles, SitBesideTheExecutableInTheBuildTree)
{
    const QDir buildRoot(QStringLiteral(QUILL_BUILD_ROOT));

    const QImage picture(buildRoot.filePath(QStringLiteral("DonatePayPal.png")));
    EXPECT_EQ(picture.size(), QSize(380, 210));

    QFile guide(buildRoot.filePath(QStringLiteral("UserDocumentation.html")));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QByteArray html = guide.readAll();
    EXPECT_TRUE(html.contains("GROQ_API_KEY"));
    EXPECT_TRUE(html.contains("Build Song Plan"));
}
