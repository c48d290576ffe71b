#include "shell/App.h"
#include "shell/AppIcon.h"
#include "shell/FileTypeGroup1.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(App, HoldsTheReleaseVersionData)
{
    const App &app = App::instance();
    EXPECT_EQ(&app, &App::instance());
    EXPECT_EQ(app.MajorVersion(), 1);
    EXPECT_EQ(app.MinorVersion(), 0);
    EXPECT_EQ(app.BugVersion(), 0);
    EXPECT_EQ(app.NonReleaseVersion(), 0);
    EXPECT_EQ(app.StageCode(), 3);
    EXPECT_EQ(app.LongVersion(), QStringLiteral("Tarnwell Software"));
    EXPECT_EQ(app.ShortVersion(), QStringLiteral("1.0.0.0"));
    EXPECT_TRUE(app.PackageInfo().isEmpty());
    EXPECT_EQ(app.ExecutableFile().absoluteFilePath(), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(app.ExecutableFile().exists());
}

TEST(App, DescribesTheProgramToQt)
{
    App::instance().describe(*QCoreApplication::instance());

    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Quillbrook"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Tarnwell Software"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("quillbrook"));
}

TEST(FileTypeGroup1, PlainTextTypeAndItsSaveDialogFilter)
{
    const FileType &text = FileTypeGroup1::Text();
    EXPECT_EQ(&text, &FileTypeGroup1::Text());
    EXPECT_EQ(text.Name, QStringLiteral("text/plain"));
    EXPECT_EQ(text.Extensions.size(), 81);
    EXPECT_EQ(text.MacType, QStringLiteral("TEXT"));
    EXPECT_TRUE(text.MacCreator.isEmpty());
    EXPECT_TRUE(text.MIMEType.isEmpty());
    EXPECT_TRUE(text.Imported);
    EXPECT_EQ(text.ConformsTo, QStringLiteral("public.data, public.content"));
    EXPECT_EQ(text.UTI, QStringLiteral("public.text"));

    const QStringList extensions = text.ExtensionList();
    ASSERT_EQ(extensions.size(), 17);
    EXPECT_EQ(extensions.first(), QStringLiteral("txt"));
    EXPECT_EQ(extensions.last(), QStringLiteral("text"));
    EXPECT_EQ(text.DefaultSuffix(), QStringLiteral("txt"));
    EXPECT_EQ(text.NameFilter(),
              QStringLiteral("text/plain (*.txt *.asc *.ascii *.bas *.c *.class *.cp *.cpp *.h *.hp *.hpp "
                             "*.i3 *.java *.m2 *.m3 *.mak *.text)"));
}

TEST(AppIcon, PaintsEveryShippedSize)
{
    const QIcon icon = AppIcon::icon();
    ASSERT_FALSE(icon.isNull());
    for (const QSize &size : AppIcon::sizes()) {
        SCOPED_TRACE(size.width());
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), size);
        // Drawn edge to edge, with transparent rounded corners.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 8)), 255);
    }
}
