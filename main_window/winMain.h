#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class GroqAPI;
class QAction;

namespace platform {
class DesktopCustomButton;
class DesktopLabel;
class DesktopListBox;
class DesktopPopupMenu;
class DesktopRectangle;
class DesktopTextArea;
class DesktopTextField;
} // namespace platform

// The main window: the writer's brief and selectors, the song map with its
// editing buttons, the suggestions with their tools, the lyrics workspace,
// the status line and the chat-completion client "Groq".
//
// The constructor builds the whole window without showing it. Each control
// is named (objectName) like its accessor and found by that name on every
// call; an accessor returns nullptr once its control is gone. The workflow
// reacts to the controls' signals; the window itself only lays them out,
// keeps the workflow's state properties and ends the application when it
// is closed.
class winMain : public QMainWindow {
    Q_OBJECT

public:
    // Size of the content area that the control positions refer to.
    static constexpr QSize kDesignSize{1280, 780};
    static constexpr QSize kMinimumSize{960, 640};

    explicit winMain(QWidget *parent = nullptr);
    ~winMain() override;

    // The client instance, then the controls in creation order.
    GroqAPI *Groq() const;
    platform::DesktopLabel *lblHero() const;
    platform::DesktopLabel *lblTagline() const;
    platform::DesktopLabel *lblStatus() const;
    platform::DesktopLabel *lblIdeaHeading() const;
    platform::DesktopTextArea *txtIdea() const;
    platform::DesktopPopupMenu *popGenre() const;
    platform::DesktopPopupMenu *popMood() const;
    platform::DesktopPopupMenu *popPerspective() const;
    platform::DesktopTextField *txtKeywords() const;
    platform::DesktopCustomButton *btnOutline() const;
    platform::DesktopLabel *lblSectionsHeading() const;
    platform::DesktopListBox *lstSections() const;
    platform::DesktopCustomButton *btnMoveSectionUp() const;
    platform::DesktopCustomButton *btnMoveSectionDown() const;
    platform::DesktopTextField *txtCustomSection() const;
    platform::DesktopCustomButton *btnAddSection() const;
    platform::DesktopCustomButton *btnInsertSectionAbove() const;
    platform::DesktopCustomButton *btnRemoveSection() const;
    platform::DesktopCustomButton *btnInsertSection() const;
    platform::DesktopCustomButton *btnClearSections() const;
    platform::DesktopLabel *lblSuggestionsHeading() const;
    platform::DesktopListBox *lstSuggestions() const;
    platform::DesktopCustomButton *btnGetLines() const;
    platform::DesktopCustomButton *btnVariation() const;
    platform::DesktopCustomButton *btnAcceptLine() const;
    platform::DesktopCustomButton *btnAcceptAll() const;
    platform::DesktopCustomButton *btnThesaurus() const;
    platform::DesktopCustomButton *btnRhymes() const;
    platform::DesktopCustomButton *btnClearSuggestions() const;
    platform::DesktopLabel *lblLyricsHeading() const;
    platform::DesktopTextArea *txtLyrics() const;
    platform::DesktopCustomButton *btnCopyLyrics() const;
    platform::DesktopCustomButton *btnSaveLyricsToFile() const;
    platform::DesktopRectangle *SeparatorLine1() const;
    platform::DesktopRectangle *SeparatorLine2() const;
    platform::DesktopRectangle *SeparatorLine3() const;

    // The items of the window's menu bar, each found by its own name there
    // (a menu as its menu action); nullptr when the window has no such item.
    QAction *HelpMenu() const;
    QAction *HelpLicenseAgreement() const;
    QAction *HelpAbout() const;
    QAction *UntitledSeparator() const;
    QAction *HelpHelpforUsers() const;
    QAction *EditMenu() const;
    QAction *EditSelectAll() const;
    QAction *EditSeparator2() const;
    QAction *EditClear() const;
    QAction *EditPaste() const;
    QAction *EditCopy() const;
    QAction *EditCut() const;
    QAction *EditSeparator1() const;
    QAction *EditUndo() const;
    QAction *FileMenu() const;
    QAction *FileQuit() const;

    // The workflow's state, empty or false when the window is built.
    // The kind of the pending request ("outline", "lines", ...); empty when none.
    const QString &mActiveRequest() const { return m_activeRequest; }
    void setMActiveRequest(const QString &kind) { m_activeRequest = kind; }
    // Set once the run-time handlers of the two lists are attached.
    bool mHandlersAttached() const { return m_handlersAttached; }
    void setMHandlersAttached(bool attached) { m_handlersAttached = attached; }
    // A request is in flight.
    bool mIsBusy() const { return m_isBusy; }
    void setMIsBusy(bool busy) { m_isBusy = busy; }
    // The system prompt handed to the client.
    const QString &mSystemPrompt() const { return m_systemPrompt; }
    void setMSystemPrompt(const QString &prompt) { m_systemPrompt = prompt; }
    // The song-map section that the last lines request targeted.
    const QString &mTargetSectionName() const { return m_targetSectionName; }
    void setMTargetSectionName(const QString &name) { m_targetSectionName = name; }
    // The suggestions heading while a thesaurus or rhymes request is pending.
    const QString &mWordToolHeading() const { return m_wordToolHeading; }
    void setMWordToolHeading(const QString &heading) { m_wordToolHeading = heading; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createClient();
    void createControls();
    QObject *controlByName(const QString &name) const;
    QAction *menuItem(const QString &name) const;
    template <typename Control>
    Control *control(const QString &name) const;

    QHash<QString, QPointer<QObject>> m_controls;

    QString m_activeRequest;
    bool m_handlersAttached = false;
    bool m_isBusy = false;
    QString m_systemPrompt;
    QString m_targetSectionName;
    QString m_wordToolHeading;
};
