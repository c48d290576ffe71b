/*
 * Checks the application singleton's fixed version data and the way it describes the program to
 * Qt, the plain-text file type and the save-dialog filter built from it, and that the built-in
 * icon matches the artwork drawn at each listed size. The tests share no state, except that the
 * describe test sets Qt's global application properties.
 */
#include "shell/App.h"
#include "shell/AppIcon.h"
#include "shell/AppIconArtwork.h"
#include "shell/FileTypeGroup1.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(App, HoldsTheReleaseVersionData)
{
    // instance() hands back one object, so the address comparison on the next line holds across
    // calls.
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
    // The executable file is compared with Qt's own path for the running test binary, so it must
    // name a file that exists.
    EXPECT_EQ(app.ExecutableFile().absoluteFilePath(), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(app.ExecutableFile().exists());
}

TEST(App, DescribesTheProgramToQt)
{
    // describe() writes into Qt's process-wide application properties; the checks below read them
    // back through the static getters.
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
    // The raw Extensions field is only checked by size; the parsed form below is checked by count
    // and content.
    EXPECT_EQ(text.Extensions.size(), 81);
    EXPECT_EQ(text.MacType, QStringLiteral("TEXT"));
    EXPECT_TRUE(text.MacCreator.isEmpty());
    EXPECT_TRUE(text.MIMEType.isEmpty());
    EXPECT_TRUE(text.Imported);
    EXPECT_EQ(text.ConformsTo, QStringLiteral("public.data, public.content"));
    EXPECT_EQ(text.UTI, QStringLiteral("public.text"));

    const QStringList extensions = text.extensionList();
    ASSERT_EQ(extensions.size(), 17);
    EXPECT_EQ(extensions.first(), QStringLiteral("txt"));
    EXPECT_EQ(extensions.last(), QStringLiteral("text"));
    // In this type the default suffix is the same as the first entry of the parsed list.
    EXPECT_EQ(text.defaultSuffix(), QStringLiteral("txt"));
    // The filter is the type name followed by each parsed extension as a "*." pattern,
    // space-separated inside parentheses.
    EXPECT_EQ(text.nameFilter(),
              QStringLiteral("text/plain (*.txt *.asc *.ascii *.bas *.c *.class *.cp *.cpp *.h *.hp *.hpp "
                             "*.i3 *.java *.m2 *.m3 *.mak *.text)"));
}

// The pictures the build drew, built into the program and read as asked for.
TEST(AppIcon, IsTheArtworkAsDrawnAtEveryShippedSize)
{
    const QIcon icon = AppIcon::icon();
    // Comparing the size lists up front means the loop below covers every picture the icon holds
    // and no others.
    ASSERT_EQ(icon.availableSizes(), AppIconArtwork::sizes());
    for (const QSize &size : AppIconArtwork::sizes()) {
        SCOPED_TRACE(size.width());
        // Each reference image starts fully transparent, so only what paint() draws has any alpha.
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        AppIconArtwork::paint(painter, drawn.rect());
        painter.end();
        // Both sides are converted to non-premultiplied ARGB32, so the pixel comparison does not
        // depend on how each image is stored.
        const QImage shipped = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shipped.size(), size);
        EXPECT_TRUE(shipped == drawn.convertToFormat(QImage::Format_ARGB32));
        // Drawn edge to edge, with transparent rounded corners.
        EXPECT_EQ(qAlpha(shipped.pixel(0, 0)), 0);
        // This probes one-eighth of the way down the centre column; a size of 32 would probe (16,
        // 4).
        EXPECT_EQ(qAlpha(shipped.pixel(size.width() / 2, size.height() / 8)), 255);
    }
    EXPECT_EQ(icon.pixmap(QSize(20, 20)).size(), QSize(20, 20)) << "scaled from the next larger picture";
    EXPECT_EQ(icon.pixmap(QSize(512, 512)).size(), QSize(512, 512)) << "scaled from the largest";
}
