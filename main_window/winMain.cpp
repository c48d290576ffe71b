/*
 * Builds the main window and gives access to its parts by name. The constructor sets the palette
 * and menu bar, then makes the chat client and the designed controls, each entered in m_controls
 * under its objectName, and finally sizes and places the window. Every accessor looks its control
 * up by that name on each call and casts it to the expected type, so it returns nullptr once the
 * control is destroyed or has another type. Menu items are looked up the same way, through the
 * menu bar. Closing the window ends the application.
 */
#include "main_window/winMain.h"

#include "client/GroqAPI.h"
#include "main_window/winMainDesign.h"
#include "platform/screen/DesignedContentArea.h"
#include "platform/screen/WindowPlacement.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopPopupMenu.h"
#include "platform/ui/DesktopRectangle.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/DesktopTextField.h"
#include "shell/MainMenuBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScrollBar>

using namespace platform;

namespace {

// Replaces only the Window role of the light palette; all other roles keep the light palette's
// colours.
const QColor kWindowBackground(0xFF, 0xFF, 0xCA);
// Upper bound for both the width and the height of the content area, set in the constructor.
constexpr int kMaximumExtent = 32000;

} // namespace

winMain::winMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("winMain"));
    setWindowTitle(QStringLiteral("Quillbrook"));

    // The window colour is set on a copy of the light palette, so the remaining roles come from it
    // unchanged.
    QPalette palette = lightPalette();
    palette.setColor(QPalette::Window, kWindowBackground);
    setPalette(palette);
    // menuItem later finds the items through menuWidget(), so item lookups depend on this bar
    // staying installed.
    setMenuBar(MainMenuBar::instance());

    // createControls must run before the sizing below, because that code reads centralWidget(),
    // which createControls sets. The client is entered in m_controls first.
    createClient();
    createControls();

    // The design's size and limits are those of the content area, below the menu bar.
    centralWidget()->setMaximumSize(kMaximumExtent, kMaximumExtent);
    // First shown at the design size, or as near to it as the screen allows;
    // on a screen smaller than the minimum the content scrolls instead.
    const QSize menuBarHeight(0, menuBar()->sizeHint().height());
    // The static_cast holds because createControls installed a DesignedContentArea as the central
    // widget, and nothing replaces it before this line.
    const auto &area = *static_cast<DesignedContentArea *>(centralWidget());
    // The width of a vertical scroll bar, passed to placeOnScreen together with the two sizes.
    const int scrollBar = area.verticalScrollBar()->sizeHint().width();
    // Both sizes grow by the menu bar's height. With a 24-pixel bar, the 1280x780 design asks for
    // a 1280x804 window and the 960x640 minimum becomes 960x664.
    placeOnScreen(*this, {kDesignSize + menuBarHeight, kMinimumSize + menuBarHeight, scrollBar});
}

// The client and the controls are Qt children of the window, so the base classes destroy them.
winMain::~winMain() = default;

// The client is a QObject child of the window. It is stored in m_controls under "Groq", so Groq()
// finds it just as the other accessors find the controls.
void winMain::createClient()
{
    auto *groq = new GroqAPI(this);
    groq->setObjectName(QStringLiteral("Groq"));
    groq->setFollowRedirects(false);
    groq->setAPIKey(GroqAPI::installationAPIKey());
    groq->setModel(QStringLiteral("openai/gpt-oss-120b"));
    groq->setSystemMessage(QString());
    groq->setMemory(false);
    // A reply is capped at 4096 tokens, half of the 8192-token context limit set below.
    groq->setMaxTokens(4096);
    groq->setTemperature(1.0);
    groq->setTopP(1.0);
    groq->setMaxContextTokens(8192);
    // The key is the objectName, so the name set above must match the accessor's name.
    m_controls.insert(groq->objectName(), groq);
}

void winMain::createControls()
{
    auto *area = new DesignedContentArea(kDesignSize, this);
    area->setObjectName(QStringLiteral("contentArea"));
    setCentralWidget(area);
    // Controls are created in the area's content widget, not in the area itself.
    QWidget *content = area->content();
    content->setObjectName(QStringLiteral("content"));
    // Controls made in the content have its font from birth; those designed
    // in it are spared a change of font after they are made.
    content->setFont(winMainBodyFont());
    // createControl receives this layout together with the content. Positions in the designs refer
    // to kDesignSize.
    auto *layout = new EdgeLockLayout(kDesignSize, content);

    // The tab order is gathered as (tabIndex, control) pairs in design order and applied only
    // after every control exists.
    std::vector<std::pair<int, QWidget *>> tabOrder;
    for (const ControlDesign &design : winMainControlDesigns()) {
        QWidget *control = createControl(*content, *layout, design);
        // QHash::insert replaces any entry with the same name, so a design named like the client
        // would hide it.
        m_controls.insert(design.name, control);
        tabOrder.emplace_back(design.tabIndex, control);
    }
    setTabOrderByIndex(std::move(tabOrder));
}

QObject *winMain::controlByName(const QString &name) const
{
    // QHash::value returns an empty QPointer for an unknown name, and a QPointer turns null when
    // its object is destroyed; either way the result is nullptr.
    return m_controls.value(name).data();
}

template <typename Control>
Control *winMain::control(const QString &name) const
{
    // qobject_cast yields nullptr for a null object or for one that is not a Control.
    return qobject_cast<Control *>(controlByName(name));
}

QAction *winMain::menuItem(const QString &name) const
{
    // When menuWidget() is absent or is not a MainMenuBar, the cast yields null and every menu
    // accessor returns nullptr.
    const auto *bar = qobject_cast<const MainMenuBar *>(menuWidget());
    return bar ? bar->item(name) : nullptr;
}

void winMain::closeEvent(QCloseEvent *event)
{
    // Closing the main window is never refused and ends the application.
    event->accept();
    // The main event loop returns 0 once control gets back to it.
    QCoreApplication::exit(0);
}

// The macro turns the accessor's name into the control's name. For example, (DesktopLabel,
// lblHero) defines lblHero() as control<DesktopLabel>("lblHero").
#define QUILL_CONTROL_ACCESSOR(Type, name) \
    Type *winMain::name() const { return control<Type>(QStringLiteral(#name)); }

// Groq is the client from createClient. The other names must match the name fields in
// winMainControlDesigns.
QUILL_CONTROL_ACCESSOR(GroqAPI, Groq)
QUILL_CONTROL_ACCESSOR(DesktopLabel, lblHero)
QUILL_CONTROL_ACCESSOR(DesktopLabel, lblTagline)
QUILL_CONTROL_ACCESSOR(DesktopLabel, lblStatus)
QUILL_CONTROL_ACCESSOR(DesktopLabel, lblIdeaHeading)
QUILL_CONTROL_ACCESSOR(DesktopTextArea, txtIdea)
QUILL_CONTROL_ACCESSOR(DesktopPopupMenu, popGenre)
QUILL_CONTROL_ACCESSOR(DesktopPopupMenu, popMood)
QUILL_CONTROL_ACCESSOR(DesktopPopupMenu, popPerspective)
QUILL_CONTROL_ACCESSOR(DesktopTextField, txtKeywords)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnOutline)
QUILL_CONTROL_ACCESSOR(DesktopLabel, lblSectionsHeading)
QUILL_CONTROL_ACCESSOR(DesktopListBox, lstSections)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnMoveSectionUp)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnMoveSectionDown)
QUILL_CONTROL_ACCESSOR(DesktopTextField, txtCustomSection)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnAddSection)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnInsertSectionAbove)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnRemoveSection)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnInsertSection)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnClearSections)
QUILL_CONTROL_ACCESSOR(DesktopLabel, lblSuggestionsHeading)
QUILL_CONTROL_ACCESSOR(DesktopListBox, lstSuggestions)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnGetLines)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnVariation)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnAcceptLine)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnAcceptAll)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnThesaurus)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnRhymes)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnClearSuggestions)
QUILL_CONTROL_ACCESSOR(DesktopLabel, lblLyricsHeading)
QUILL_CONTROL_ACCESSOR(DesktopTextArea, txtLyrics)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnCopyLyrics)
QUILL_CONTROL_ACCESSOR(DesktopCustomButton, btnSaveLyricsToFile)
QUILL_CONTROL_ACCESSOR(DesktopRectangle, SeparatorLine1)
QUILL_CONTROL_ACCESSOR(DesktopRectangle, SeparatorLine2)
QUILL_CONTROL_ACCESSOR(DesktopRectangle, SeparatorLine3)

#undef QUILL_CONTROL_ACCESSOR

#define QUILL_MENU_ITEM_ACCESSOR(name) \
    QAction *winMain::name() const { return menuItem(QStringLiteral(#name)); }

QUILL_MENU_ITEM_ACCESSOR(HelpMenu)
QUILL_MENU_ITEM_ACCESSOR(HelpLicenseAgreement)
QUILL_MENU_ITEM_ACCESSOR(HelpAbout)
QUILL_MENU_ITEM_ACCESSOR(UntitledSeparator)
QUILL_MENU_ITEM_ACCESSOR(HelpHelpforUsers)
QUILL_MENU_ITEM_ACCESSOR(EditMenu)
QUILL_MENU_ITEM_ACCESSOR(EditSelectAll)
QUILL_MENU_ITEM_ACCESSOR(EditSeparator2)
QUILL_MENU_ITEM_ACCESSOR(EditClear)
QUILL_MENU_ITEM_ACCESSOR(EditPaste)
QUILL_MENU_ITEM_ACCESSOR(EditCopy)
QUILL_MENU_ITEM_ACCESSOR(EditCut)
QUILL_MENU_ITEM_ACCESSOR(EditSeparator1)
QUILL_MENU_ITEM_ACCESSOR(EditUndo)
QUILL_MENU_ITEM_ACCESSOR(FileMenu)
QUILL_MENU_ITEM_ACCESSOR(FileQuit)

#undef QUILL_MENU_ITEM_ACCESSOR
