/*
 * Tests the About window through its accessor winAbout::instance() and the HelpAbout_Action
 * command. Each test runs in the InfoWindowsTest fixture with a fresh application folder. The
 * tests check that one window is built hidden and outlives OK and close, and that its labels are
 * filled once when it is built. They also check that its controls keep a fixed geometry and fonts,
 * that the donation picture is stretched over the viewer, and that the link and picture open their
 * pages through the URL seam. The fixture's TearDown deletes any window left over, and a test may
 * delete one itself to force a rebuild.
 */
#include "InfoWindowsFixture.h"

#include "SeamCapture.h"
#include "info_windows/DonationPicture.h"
#include "info_windows/HelpActions.h"
#include "info_windows/MakerDetails.h"
#include "info_windows/winAbout.h"
#include "info_windows/winLicense.h"
#include "platform/base/LineEnding.h"
#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopImageViewer.h"
#include "platform/ui/DesktopLabel.h"
#include "shell/App.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QUrlQuery>

using AboutWindowTest = InfoWindowsTest;

namespace {

// Builds the whole expected donation URL from the maker constants: the https scheme, the donation
// host, the "/donate/" path and one hosted_button_id query item. Tests can then compare whole
// URLs.
QUrl expectedDonationPage()
{
    QUrl page(QStringLiteral("https://") + maker::kDonationHost + QStringLiteral("/donate/"));
    page.setQuery(QStringLiteral("hosted_button_id=") + maker::kDonationButtonId);
    return page;
}

} // namespace

TEST_F(AboutWindowTest, IsOneWindowBuiltHiddenThatOkOnlyHides)
{
    // The first call builds the window and the second must hand back the same pointer; the window
    // stays hidden until the help command shows it.
    winAbout *about = winAbout::instance();
    EXPECT_EQ(winAbout::instance(), about);
    EXPECT_FALSE(about->isVisible());

    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->size(), QSize(234, 398));
    // Equal minimum and maximum sizes are how the fixed size is proved.
    EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "the user cannot resize it";
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // Only the title hint may be set; a close, minimize or maximize button would fail this.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // The command reports success and shows the window without making it modal.
    EXPECT_TRUE(HelpAbout_Action());
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());

    // A QPointer turns null once its widget is destroyed, so it catches a deleteLater that OK
    // might post.
    const QPointer<winAbout> kept = about;
    QTest::mouseClick(about->Button1(), Qt::LeftButton);
    // Flushing deferred deletes makes any deleteLater from the click take effect before the
    // pointer is checked; without it a deleting OK would pass unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull());
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(winAbout::instance(), about);

    HelpAbout_Action();
    EXPECT_TRUE(about->isVisible());
    // Closed by the window manager: hidden too, and still the one window.
    EXPECT_TRUE(about->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull());
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(winAbout::instance(), about);
}

TEST_F(AboutWindowTest, OpeningRunsOnceAndFillsNameVersionAndCredits)
{
    // The window is built while a German default locale is in force, and the locale is restored at
    // once. The version label must still read "1.0.0" with dots.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    winAbout *about = winAbout::instance();
    QLocale::setDefault(previous);

    // The test program's executable has no ".exe" to drop.
    EXPECT_EQ(about->lblProgramName()->Text(), App::instance().ExecutableFile().fileName());
    EXPECT_EQ(about->lblVersionNumber()->Text(), "1.0.0");
    const QStringList credits = about->lblCopywrite()->Text().split(platform::kLineEnding);
    ASSERT_EQ(credits.size(), 3);
    EXPECT_EQ(credits[0], maker::kAuthorCredit);
    EXPECT_EQ(credits[1], maker::kCopyrightLabel + maker::kCopyrightDate);
    EXPECT_EQ(credits[2], maker::kCopyrightHolder);

    // The label is changed, then the window is opened, closed with OK and opened again. "changed"
    // must survive, so the labels are filled when the window is built and not on each show.
    about->lblProgramName()->SetText("changed");
    HelpAbout_Action();
    QTest::mouseClick(about->Button1(), Qt::LeftButton);
    HelpAbout_Action();
    EXPECT_EQ(about->lblProgramName()->Text(), "changed");
}

TEST_F(AboutWindowTest, ControlsFollowTheDesign)
{
    winAbout *about = winAbout::instance();
    const QColor black(0x00, 0x00, 0x00);
    // Each row gives a control's expected name, geometry and font. A pointSize of 0 means the
    // application font's size, -1 skips the font checks, and a default (invalid) textColor skips
    // the colour check.
    const struct {
        QString name;
        QRect geometry;
        int pointSize; // 0: the application font's size; -1: not checked here
        bool bold;
        bool underline;
        QColor textColor; // labels only
    } controls[] = {
        {"lblProgramName", {10, 7, 212, 35}, 20, false, false, black},
        {"lblVersionNumber", {10, 54, 212, 27}, 16, false, false, black},
        {"lblCopywrite", {10, 93, 212, 59}, 12, false, false, black},
        {"Button1", {81, 356, 80, 22}, -1, true, false, {}},
        {"lblLink", {20, 198, 200, 20}, 0, false, true, QColor(0x00, 0x00, 0xFF)},
        {"imgDonate", {24, 239, 190, 105}, -1, false, false, {}},
        {"btnLicense", {52, 164, 130, 22}, -1, true, false, {}},
    };
    // Only direct children are taken, in creation order, so row i is compared with child i. An
    // added child or a changed order fails the name check first.
    const QList<QWidget *> children = about->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const auto &c = controls[i];
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(children[i]->objectName(), c.name) << "creation order";
        EXPECT_EQ(children[i]->geometry(), c.geometry);
        if (c.pointSize >= 0) {
            const QFont font = children[i]->font();
            // Worked case: lblLink has pointSize 0, so its size must equal
            // QApplication::font().pointSize(), while lblProgramName must be exactly 20.
            EXPECT_EQ(font.pointSize(), c.pointSize > 0 ? c.pointSize : QApplication::font().pointSize());
            EXPECT_EQ(font.bold(), c.bold);
            EXPECT_EQ(font.underline(), c.underline);
        }
        if (c.textColor.isValid()) {
            EXPECT_EQ(children[i]->palette().color(QPalette::WindowText), c.textColor);
        }
    }

    EXPECT_EQ(about->Button1()->Caption(), "OK");
    // The OK button must keep the full 12 points; the loop below only caps both buttons at 12.
    EXPECT_EQ(about->Button1()->font().pointSize(), 12);
    EXPECT_EQ(about->btnLicense()->Caption(), "License Agreement");
    EXPECT_TRUE(about->lblCopywrite()->wordWrap());
    for (auto *button : {about->Button1(), about->btnLicense()}) {
        SCOPED_TRACE(button->Caption().toStdString());
        // Twelve-point bold, narrowed only where this desktop's font would
        // clip the caption.
        EXPECT_TRUE(button->font().bold());
        EXPECT_LE(button->font().pointSizeF(), 12.0);
        // The caption's advance must be strictly less than the button's width, so a caption that
        // exactly fills the button fails.
        EXPECT_LT(QFontMetrics(button->font()).horizontalAdvance(button->Caption()), button->width());
        EXPECT_EQ(button->Style().buttonColor, QColor(0xFF, 0xFF, 0xD9));
        EXPECT_EQ(button->Style().borderColor, QColor(0xFF, 0x00, 0x00));
        // With NoFocus neither button takes keyboard focus from a click or from Tab.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(AboutWindowTest, FitsTheDonationPictureToTheViewerScalingEachDirection)
{
    const QColor red(0xFF, 0x00, 0x00);
    const QColor blue(0x00, 0x00, 0xFF);
    // Each picture is a two-colour checkerboard: red in the top-left and
    // bottom-right quarters. Whatever its size, the fitted copy must show
    // the four quarters over the whole 190 by 105 viewer, corners included.
    const QSize pictureSizes[] = {{380, 210}, {95, 105}, {190, 105}, {100, 400}};
    for (const QSize &pictureSize : pictureSizes) {
        SCOPED_TRACE(testing::Message() << pictureSize.width() << "x" << pictureSize.height());
        writeTwoColourPicture(kDonationPictureFileName, pictureSize, red, blue);

        // The picture is written before instance() builds the window, so the viewer takes it at
        // construction. Whatever the source shape, the fitted image must be exactly 190 by 105.
        const QImage fitted = winAbout::instance()->imgDonate()->Image();
        ASSERT_EQ(fitted.size(), QSize(190, 105));
        // The samples sit near each quarter's outer corner, at its middle and just beside the
        // centre. For example (92,50) and (98,55) lie a few pixels on either side of the split
        // near (95,52), so any margin or offset puts the wrong colour there.
        const struct {
            QPoint at;
            QColor colour;
        } samples[] = {
            {{2, 2}, red},    {{47, 26}, red},   {{92, 50}, red},   {{187, 2}, blue},  {{142, 26}, blue},
            {{98, 50}, blue}, {{2, 102}, blue},  {{47, 78}, blue},  {{92, 55}, blue},  {{187, 102}, red},
            {{142, 78}, red}, {{98, 55}, red},
        };
        for (const auto &s : samples)
            EXPECT_EQ(fitted.pixelColor(s.at), s.colour) << "at " << s.at.x() << "," << s.at.y();

        // The kept picture itself is left as it was read.
        EXPECT_EQ(DonatePayPal().size(), pictureSize);

        // Deleting the window and forgetting the kept picture make the next size read and fitted
        // afresh. Without this, instance() would return the old window and DonatePayPal the old
        // picture.
        delete winAbout::instance();
        forgetDonationPicture();
    }
}

TEST_F(AboutWindowTest, WithoutThePictureFileTheWindowIsBuiltWithAnEmptyViewerAndNoMessage)
{
    // SeamCapture records message boxes and unhandled exceptions. With both lists empty, a missing
    // picture file is shown to be passed over quietly.
    SeamCapture seams;
    winAbout *about = winAbout::instance();
    // A null image means the viewer was given nothing to show, while the rest of the window is
    // still built.
    EXPECT_TRUE(about->imgDonate()->Image().isNull());
    EXPECT_EQ(about->lblVersionNumber()->Text(), "1.0.0");
    EXPECT_NE(about->btnLicense(), nullptr);
    EXPECT_TRUE(seams.messageBoxes.isEmpty());
    EXPECT_TRUE(seams.unhandledExceptions.isEmpty());
}

TEST_F(AboutWindowTest, LinkAndPictureOpenTheirPagesWhenTheMouseGoesDown)
{
    // Both passes make the same presses, so the link and the viewer must respond whether or not
    // the viewer holds a picture.
    for (const bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture ? "with the picture" : "without the picture");
        if (withPicture)
            writeTwoColourPicture(kDonationPictureFileName, QSize(380, 210), Qt::red, Qt::blue);
        SeamCapture seams;
        winAbout *about = winAbout::instance();
        ASSERT_EQ(about->imgDonate()->Image().isNull(), !withPicture);
        HelpAbout_Action();
        auto *link = about->findChild<platform::DesktopLabel *>("lblLink");
        ASSERT_NE(link, nullptr);

        // Only a press is sent, with no release, so the page must open when the button goes down.
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_EQ(seams.openedUrls.size(), 1u);
        const QUrl site = seams.openedUrls[0];
        EXPECT_EQ(site, maker::webSiteUrl());
        EXPECT_EQ(site.scheme(), "https");
        // The link's text must be exactly the site's host, and the URL must carry no path or
        // query.
        EXPECT_EQ(site.host(), link->Text());
        EXPECT_TRUE(site.path().isEmpty());
        EXPECT_FALSE(site.hasQuery());

        // Two presses at different points must open the same page twice: the whole viewer is the
        // target, and a repeated opening is not suppressed.
        QTest::mousePress(about->imgDonate(), Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mousePress(about->imgDonate(), Qt::LeftButton, {}, QPoint(1, 1));
        ASSERT_EQ(seams.openedUrls.size(), 3u);
        EXPECT_EQ(seams.openedUrls[1], expectedDonationPage());
        EXPECT_EQ(seams.openedUrls[2], expectedDonationPage());
        // The donation URL must carry exactly one query item.
        EXPECT_EQ(QUrlQuery(seams.openedUrls[1]).queryItems().size(), 1);

        // Opening pages leaves the About window shown.
        EXPECT_TRUE(about->isVisible());
        // The window and the kept picture are dropped so that the second pass builds the window
        // with the picture.
        delete about;
        forgetDonationPicture();
    }
}

TEST_F(AboutWindowTest, LicenseButtonShowsTheSharedLicenseWindowBesideIt)
{
    winAbout *about = winAbout::instance();
    HelpAbout_Action();
    QTest::mouseClick(about->btnLicense(), Qt::LeftButton);

    winLicense *license = winLicense::instance();
    EXPECT_TRUE(license->isVisible());
    EXPECT_TRUE(about->isVisible());

    // A second click and the help command must both reuse the window that winLicense::instance()
    // holds. Counting the top-level widgets of that type proves that no second window was made.
    QTest::mouseClick(about->btnLicense(), Qt::LeftButton);
    EXPECT_TRUE(HelpLicenseAgreement_Action());
    EXPECT_EQ(winLicense::instance(), license);
    int licenseWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        licenseWindows += qobject_cast<winLicense *>(window) ? 1 : 0;
    EXPECT_EQ(licenseWindows, 1);
}

TEST_F(AboutWindowTest, EachPressOfADoubleClickOpensThePageAgain)
{
    SeamCapture seams;
    winAbout *about = winAbout::instance();
    HelpAbout_Action();
    const struct {
        QWidget *control;
        QUrl page;
    } targets[] = {
        {about->findChild<platform::DesktopLabel *>("lblLink"), maker::webSiteUrl()},
        {about->imgDonate(), expectedDonationPage()},
    };
    for (const auto &target : targets) {
        SCOPED_TRACE(target.control->objectName().toStdString());
        // The list is cleared for each target so that each control is judged alone.
        seams.openedUrls.clear();
        // Qt delivers a double click as a press, a release and then, for the
        // second press, a double-click event.
        QTest::mouseClick(target.control, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseDClick(target.control, Qt::LeftButton, {}, QPoint(5, 5));
        // Exactly two openings are expected: one from the first click and one from the
        // double-click event that stands for the second press. An extra or a missing opening
        // fails.
        EXPECT_EQ(seams.openedUrls, std::vector<QUrl>({target.page, target.page}));
    }
}
