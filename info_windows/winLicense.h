#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {
class DesktopBevelButton;
class DesktopTextArea;
} // namespace platform

// The License Agreement window: the donationware terms in an editable text
// area and an OK button that closes the window. One window at a time; closing
// discards it, and the next request builds a new one with the terms afresh.
class winLicense : public QWidget {
    Q_OBJECT

public:
    // The open License Agreement window, built and shown when none is open.
    static winLicense *instance();

    platform::DesktopTextArea *txtLicense() const;
    platform::DesktopBevelButton *btnOK() const;

    void btnOK_Pressed();

protected:
    // Closing by the window manager is the same as OK.
    void closeEvent(QCloseEvent *event) override;

private:
    winLicense();

    void Layout();
    void CreateControls();
    void Event_Opening();

    static inline QPointer<winLicense> s_instance;
};
