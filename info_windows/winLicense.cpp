#include "info_windows/winLicense.h"

#include "info_windows/ControlByName.h"
#include "info_windows/LicenseTerms.h"
#include "info_windows/ProgramIdentity.h"
#include "platform/base/Exceptions.h"
#include "platform/base/UnhandledException.h"
#include "platform/screen/WindowPlacement.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/ColourEmoji.h"
#include "platform/ui/ControlDesign.h"
#include "platform/ui/DesktopBevelButton.h"
#include "platform/ui/DesktopTextArea.h"

#include <QCloseEvent>

namespace {

const QString kTextAreaName = QStringLiteral("txtLicense");
const QString kOkButtonName = QStringLiteral("btnOK");

constexpr QSize kDesignSize(600, 576);
constexpr QSize kMinimumSize(64, 64);

platform::ControlDesign textAreaDesign()
{
    platform::ControlDesign design;
    design.name = kTextAreaName;
    design.kind = platform::ControlKind::TextArea;
    design.geometry = QRect(0, 0, 600, 537);
    design.locks = {true, true, true, true};
    design.tabIndex = 0;
    design.fontSize = 14;
    design.backgroundColor = QColor(0xFF, 0xFF, 0xFF);
    design.textColor = QColor(0x00, 0x00, 0x00);
    design.allowSpellChecking = true;
    design.scrollbars = {.vertical = true, .horizontal = false, .autoHide = false};
    return design;
}

} // namespace

winLicense *winLicense::instance()
{
    if (!s_instance) {
        s_instance = new winLicense;
        // The window is on screen from the moment it is built.
        s_instance->show();
    }
    return s_instance;
}

winLicense::winLicense()
{
    Layout();
    CreateControls();
    Event_Opening();
}

void winLicense::Layout()
{
    setObjectName(QStringLiteral("winLicense"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A title bar without close, minimise, maximise or full-screen buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("License Agreement"));
    setPalette(platform::lightPalette());
    setMinimumSize(kMinimumSize);
    setMaximumSize(32000, 32000);
    platform::placeOnScreen(*this, {kDesignSize, kMinimumSize});
}

void winLicense::CreateControls()
{
    auto *layout = new platform::EdgeLockLayout(kDesignSize, this);
    auto *text = static_cast<platform::DesktopTextArea *>(platform::createControl(*this, *layout, textAreaDesign()));
    // Tab moves on rather than typing a tab into the terms.
    text->setTabChangesFocus(true);

    auto *ok = new platform::DesktopBevelButton(this);
    ok->setObjectName(kOkButtonName);
    ok->SetBackgroundColor(QColor(0x80, 0xFF, 0x80));
    ok->SetTextColor(QColor(0x00, 0x00, 0x00));
    ok->SetCaption(QStringLiteral("OK"));
    ok->setFont(platform::designerFont(QStringLiteral("Consolas"), 15, true));
    ok->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(ok, QRect(505, 543, 84, 24), platform::EdgeLocks{false, false, true, true});
    connect(ok, &platform::DesktopBevelButton::Pressed, this,
            [this] { platform::callGuarded([this] { btnOK_Pressed(); }); });
}

void winLicense::Event_Opening()
{
    // The whole text is built before it is shown, so a failure on the way
    // leaves the area empty rather than half filled.
    const QString terms = licenseTermsText(displayedProgramName());
    platform::DesktopTextArea *text = txtLicense();
    if (!text)
        throw platform::NilObjectException(QStringLiteral("The License Agreement window has no text area."));
    text->SetText(terms);
    platform::showEmojiInColour(*text->document());
    // Open at the top of the terms, not after their last line.
    text->SetSelectionStart(0);
}

platform::DesktopTextArea *winLicense::txtLicense() const
{
    return ControlByName<platform::DesktopTextArea>(*this, kTextAreaName);
}

platform::DesktopBevelButton *winLicense::btnOK() const
{
    return ControlByName<platform::DesktopBevelButton>(*this, kOkButtonName);
}

void winLicense::btnOK_Pressed()
{
    close();
}

void winLicense::closeEvent(QCloseEvent *event)
{
    // Forget the window at once: it is deleted later, and the next request
    // must build a new one rather than get this closing window back.
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(event);
}
