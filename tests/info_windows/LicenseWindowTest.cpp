#include "InfoWindowsFixture.h"

#include "info_windows/HelpActions.h"
#include "info_windows/winLicense.h"
#include "platform/LineEnding.h"
#include "platform/ui/DesktopBevelButton.h"
#include "platform/ui/DesktopTextArea.h"
#include "shell/App.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <functional>

using LicenseWindowTest = InfoWindowsTest;

TEST_F(LicenseWindowTest, OpensVisibleWithTheTermsNamingTheProgram)
{
    EXPECT_TRUE(HelpLicenseAgreement_Action());
    winLicense *license = winLicense::instance();
    EXPECT_TRUE(license->isVisible());
    EXPECT_FALSE(license->isModal());
    EXPECT_EQ(license->windowTitle(), "License Agreement");
    EXPECT_EQ(license->size(), QSize(600, 576));
    EXPECT_FALSE(license->windowFlags()
                 & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    const QString text = license->txtLicense()->Text();
    EXPECT_FALSE(text.endsWith(platform::kLineEnding));
    const QStringList lines = text.split(platform::kLineEnding);
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], QString::fromUcs4(U"\U0001F4C4 Donationware License Agreement"));
    EXPECT_EQ(lines[2], "Software Title: " + App::instance().ExecutableFile().fileName());
    EXPECT_TRUE(lines[21].startsWith(QString::fromUcs4(U"\u2709\uFE0F ")));

    EXPECT_EQ(license->btnOK()->Caption(), "OK");
    EXPECT_EQ(license->btnOK()->BackgroundColor(), QColor(0x80, 0xFF, 0x80));
    EXPECT_TRUE(license->btnOK()->font().bold());
}

TEST_F(LicenseWindowTest, TheTermsAlwaysShowTheVerticalScrollBar)
{
    platform::DesktopTextArea &terms = *winLicense::instance()->txtLicense();
    terms.SetText("short");
    QApplication::processEvents();
    EXPECT_TRUE(terms.verticalScrollBar()->isVisible());
    EXPECT_FALSE(terms.horizontalScrollBar()->isVisible());
}

TEST_F(LicenseWindowTest, StaysTheSameWindowWhileOpen)
{
    winLicense *license = winLicense::instance();
    license->txtLicense()->SetText("edited by the writer");

    EXPECT_TRUE(HelpLicenseAgreement_Action());
    EXPECT_EQ(winLicense::instance(), license);
    EXPECT_EQ(license->txtLicense()->Text(), "edited by the writer");
}

TEST_F(LicenseWindowTest, OkOrTheWindowManagerClosesItAndTheNextRequestBuildsItAfresh)
{
    const struct {
        const char *how;
        std::function<void(winLicense &)> close;
    } ways[] = {
        {"OK", [](winLicense &window) { QTest::mouseClick(window.btnOK(), Qt::LeftButton); }},
        {"window manager", [](winLicense &window) { window.close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        QPointer<winLicense> first = winLicense::instance();
        const QString terms = first->txtLicense()->Text();
        first->txtLicense()->SetText("edited by the writer");

        way.close(*first);
        ASSERT_FALSE(first.isNull()) << "deleted later, not at once";
        EXPECT_FALSE(first->isVisible());

        winLicense *second = winLicense::instance();
        EXPECT_NE(second, first.data());
        EXPECT_TRUE(second->isVisible());
        EXPECT_EQ(second->txtLicense()->Text(), terms);

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(winLicense::instance(), second);
        delete second;
    }
}

TEST_F(LicenseWindowTest, TextFollowsTheWindowAndOkItsBottomRightCorner)
{
    winLicense *license = winLicense::instance();
    license->resize(800, 700);
    QTRY_COMPARE(license->txtLicense()->geometry(), QRect(0, 0, 800, 661));
    EXPECT_EQ(license->btnOK()->geometry(), QRect(705, 667, 84, 24));
}
