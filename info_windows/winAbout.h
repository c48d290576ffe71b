#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {
class DesktopCustomButton;
class DesktopImageViewer;
class DesktopLabel;
} // namespace platform

// The About window: the program's name and version, the credits, a link to
// the maker's web site, a donation picture, a button for the License
// Agreement window and OK. There is one About window per run: it is built
// hidden on first use, and OK (or closing it) only hides it, so it comes back
// as it was.
class winAbout : public QWidget {
    Q_OBJECT

public:
    // The shared About window, built hidden when there is none yet.
    static winAbout *instance();

    platform::DesktopLabel *lblProgramName() const;
    platform::DesktopLabel *lblVersionNumber() const;
    platform::DesktopLabel *lblCopywrite() const;
    platform::DesktopCustomButton *Button1() const;
    platform::DesktopImageViewer *imgDonate() const;
    platform::DesktopCustomButton *btnLicense() const;

    void Button1_Pressed();
    void btnLicense_Pressed();
    void lblLink_MouseDown();
    void imgDonate_MouseDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    winAbout();

    void Layout();
    void CreateControls();
    void Event_Opening();
    void fitDonationPicture();

    platform::DesktopLabel *lblLink() const;

    static inline QPointer<winAbout> s_instance;
};
