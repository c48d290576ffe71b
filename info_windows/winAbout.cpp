#include "info_windows/winAbout.h"

#include "info_windows/ControlByName.h"
#include "info_windows/DonationPicture.h"
#include "info_windows/MakerDetails.h"
#include "info_windows/ProgramIdentity.h"
#include "info_windows/ShowInFront.h"
#include "info_windows/winLicense.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LineEnding.h"
#include "platform/base/UnhandledException.h"
#include "platform/screen/WindowPlacement.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/ControlDesign.h"
#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopImageViewer.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/UrlOpener.h"
#include "shell/App.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace {

const QString kProgramNameLabel = QStringLiteral("lblProgramName");
const QString kVersionLabel = QStringLiteral("lblVersionNumber");
const QString kCreditsLabel = QStringLiteral("lblCopywrite");
const QString kOkButton = QStringLiteral("Button1");
const QString kLinkLabel = QStringLiteral("lblLink");
const QString kDonationViewer = QStringLiteral("imgDonate");
const QString kLicenseButton = QStringLiteral("btnLicense");

constexpr QSize kWindowSize(234, 398);
constexpr QRect kDonationViewerGeometry(24, 239, 190, 105);

platform::ControlDesign labelDesign(const QString &name, QRect geometry, int tabIndex, const QString &text,
                                    double fontSize, QColor textColor)
{
    platform::ControlDesign design;
    design.name = name;
    design.kind = platform::ControlKind::Label;
    design.geometry = geometry;
    design.tabIndex = tabIndex;
    design.text = text;
    design.fontSize = fontSize;
    design.textColor = textColor;
    return design;
}

platform::ControlDesign buttonDesign(const QString &name, QRect geometry, int tabIndex, const QString &caption)
{
    platform::ControlDesign design;
    design.name = name;
    design.kind = platform::ControlKind::CustomButton;
    design.geometry = geometry;
    design.tabIndex = tabIndex;
    design.tabStop = true;
    design.text = caption;
    design.fontSize = 12;
    design.bold = true;
    // The default push-button style: pale yellow face, red border, black
    // caption; the buttons take no keyboard focus.
    design.acceptFocus = false;
    return design;
}

// The window's controls in creation order, which is also their tab order,
// except the donation picture's viewer, which the design tables cannot
// describe and CreateControls makes in its place between them.
std::vector<platform::ControlDesign> controlsBeforeViewer()
{
    const QColor black(0x00, 0x00, 0x00);
    auto credits = labelDesign(kCreditsLabel, {10, 93, 212, 59}, 2,
                               QStringLiteral("Copywrite Information") + platform::kLineEnding, 12, black);
    credits.multiline = true;
    auto link = labelDesign(kLinkLabel, {20, 198, 200, 20}, 4, maker::webSiteHost(), 0, QColor(0x00, 0x00, 0xFF));
    link.underline = true;
    return {
        labelDesign(kProgramNameLabel, {10, 7, 212, 35}, 0, QStringLiteral("Program Name"), 20, black),
        labelDesign(kVersionLabel, {10, 54, 212, 27}, 1, QStringLiteral("Version Number"), 16, black),
        credits,
        buttonDesign(kOkButton, {81, 356, 80, 22}, 3, QStringLiteral("OK")),
        link,
    };
}

platform::ControlDesign licenseButtonDesign()
{
    return buttonDesign(kLicenseButton, {52, 164, 130, 22}, 6, QStringLiteral("License Agreement"));
}

// Desktop fonts differ in width: where the designed font would clip a
// button's caption at the designed width, narrow the font step by step until
// the caption fits whole.
void keepCaptionWhole(platform::DesktopCustomButton &button)
{
    constexpr int kCaptionMargin = 4;
    constexpr qreal kSmallestPointSize = 7.0;
    const int room = button.width() - 2 * kCaptionMargin;
    QFont font = button.font();
    while (QFontMetrics(font).horizontalAdvance(button.Caption()) > room
           && font.pointSizeF() - 0.5 >= kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    button.setFont(font);
}

template <typename Control>
Control &required(Control *control, const QString &name)
{
    if (!control)
        throw platform::NilObjectException(QStringLiteral("The About window has no control named ") + name + u'.');
    return *control;
}

QString creditsText()
{
    return maker::kAuthorCredit + platform::kLineEnding + maker::kCopyrightLabel + maker::kCopyrightDate
           + platform::kLineEnding + maker::kCopyrightHolder;
}

// A copy of the picture at exactly the given size: the whole picture drawn
// over the whole copy, each direction scaled on its own.
QImage stretchedTo(const QImage &picture, QSize size, qreal devicePixelRatio)
{
    QImage fitted(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    fitted.setDevicePixelRatio(devicePixelRatio);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), picture, QRectF(picture.rect()));
    return fitted;
}

} // namespace

winAbout *winAbout::instance()
{
    if (!s_instance)
        s_instance = new winAbout;
    return s_instance;
}

winAbout::winAbout()
{
    Layout();
    CreateControls();
    Event_Opening();
}

void winAbout::Layout()
{
    setObjectName(QStringLiteral("winAbout"));
    // Only the main window ends the program; closing this one hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A title bar without close, minimise, maximise or full-screen buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("About"));
    setPalette(platform::lightPalette());
    setFixedSize(kWindowSize);
    platform::placeOnScreen(*this, {kWindowSize, kWindowSize});
}

void winAbout::CreateControls()
{
    auto *layout = new platform::EdgeLockLayout(kWindowSize, this);
    for (const platform::ControlDesign &design : controlsBeforeViewer())
        platform::createControl(*this, *layout, design);

    auto *viewer = new platform::DesktopImageViewer(this);
    viewer->setObjectName(kDonationViewer);
    viewer->SetImage(DonatePayPal());
    viewer->setFocusPolicy(Qt::TabFocus);
    viewer->setCursor(Qt::PointingHandCursor);
    layout->addWidget(viewer, kDonationViewerGeometry, platform::EdgeLocks{});

    platform::createControl(*this, *layout, licenseButtonDesign());
    keepCaptionWhole(*Button1());
    keepCaptionWhole(*btnLicense());

    connect(Button1(), &platform::DesktopCustomButton::Pressed, this,
            [this] { platform::callGuarded([this] { Button1_Pressed(); }); });
    lblLink()->setCursor(Qt::PointingHandCursor);
    lblLink()->installEventFilter(this);
    connect(viewer, &platform::DesktopImageViewer::MouseDown, this,
            [this] { platform::callGuarded([this] { imgDonate_MouseDown(); }); });
    connect(btnLicense(), &platform::DesktopCustomButton::Pressed, this,
            [this] { platform::callGuarded([this] { btnLicense_Pressed(); }); });
}

void winAbout::Event_Opening()
{
    const App &app = App::instance();
    required(lblProgramName(), kProgramNameLabel).SetText(displayedProgramName());
    required(lblVersionNumber(), kVersionLabel)
        .SetText(versionText(app.MajorVersion(), app.MinorVersion(), app.BugVersion()));
    required(lblCopywrite(), kCreditsLabel).SetText(creditsText());
    fitDonationPicture();
}

void winAbout::fitDonationPicture()
{
    platform::DesktopImageViewer &viewer = required(imgDonate(), kDonationViewer);
    if (viewer.Image().isNull())
        return;
    // Drawn for the screen's pixel density, so the picture stays sharp there.
    viewer.SetImage(stretchedTo(viewer.Image(), viewer.size(), viewer.devicePixelRatioF()));
}

bool winAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The second press of a double click arrives as a double-click event
    // rather than a press; it is a press of the mouse button all the same.
    const bool pressed = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (pressed && watched == lblLink())
        platform::callGuarded([this] { lblLink_MouseDown(); });
    // The press stays unhandled, as with any label.
    return QWidget::eventFilter(watched, event);
}

platform::DesktopLabel *winAbout::lblProgramName() const
{
    return ControlByName<platform::DesktopLabel>(*this, kProgramNameLabel);
}

platform::DesktopLabel *winAbout::lblVersionNumber() const
{
    return ControlByName<platform::DesktopLabel>(*this, kVersionLabel);
}

platform::DesktopLabel *winAbout::lblCopywrite() const
{
    return ControlByName<platform::DesktopLabel>(*this, kCreditsLabel);
}

platform::DesktopCustomButton *winAbout::Button1() const
{
    return ControlByName<platform::DesktopCustomButton>(*this, kOkButton);
}

platform::DesktopLabel *winAbout::lblLink() const
{
    return ControlByName<platform::DesktopLabel>(*this, kLinkLabel);
}

platform::DesktopImageViewer *winAbout::imgDonate() const
{
    return ControlByName<platform::DesktopImageViewer>(*this, kDonationViewer);
}

platform::DesktopCustomButton *winAbout::btnLicense() const
{
    return ControlByName<platform::DesktopCustomButton>(*this, kLicenseButton);
}

void winAbout::Button1_Pressed()
{
    hide();
}

void winAbout::btnLicense_Pressed()
{
    showInFront(*winLicense::instance());
}

void winAbout::lblLink_MouseDown()
{
    platform::UrlOpener::open(maker::webSiteUrl());
}

void winAbout::imgDonate_MouseDown()
{
    platform::UrlOpener::open(maker::donationPageUrl());
}
