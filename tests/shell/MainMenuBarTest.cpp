/*
 * Checks the main menu bar against a table of its menus, items, captions and shortcuts. It also
 * covers how the shared instance is rebuilt after its owner deletes it, and how handlers
 * registered under an item's object name run when that item is triggered. Other tests cover a
 * handler answering false, which falls back to the standard action, and a thrown exception, which
 * is captured by SeamCapture. The last test covers how opening a menu enables its items.
 */
#include "shell/MainMenuBar.h"

#include "QtPrinters.h"
#include "SeamCapture.h"
#include "platform/base/Exceptions.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// shortcut is compared with the PortableText form of the item's key sequence; "" means no
// shortcut.
struct ExpectedEntry {
    const char *menu;
    const char *name;
    const char *caption; // "-" for a separator
    const char *shortcut;
};

// The bar as the designer laid it out, in menu order.
const ExpectedEntry kLayout[] = {
    {"FileMenu", "FileQuit", "E&xit", ""},
    {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z"},
    {"EditMenu", "EditSeparator1", "-", ""},
    {"EditMenu", "EditCut", "Cu&t", "Ctrl+X"},
    {"EditMenu", "EditCopy", "&Copy", "Ctrl+C"},
    {"EditMenu", "EditPaste", "&Paste", "Ctrl+V"},
    {"EditMenu", "EditClear", "&Delete", ""},
    {"EditMenu", "EditSeparator2", "-", ""},
    {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A"},
    {"HelpMenu", "HelpHelpforUsers", "Help for Users", ""},
    {"HelpMenu", "UntitledSeparator", "-", ""},
    {"HelpMenu", "HelpAbout", "About", ""},
    {"HelpMenu", "HelpLicenseAgreement", "License Agreement", ""},
};

// Tells the menu's items that it opens, as Qt does when the user opens it.
void openMenu(MainMenuBar &bar, const char *menuName)
{
    // The bar recomputes its items' enabled states on aboutToShow, so emitting it directly stands
    // in for opening the menu.
    Q_EMIT bar.item(QString::fromLatin1(menuName))->menu()->aboutToShow();
}

} // namespace

TEST(MainMenuBar, LaysOutMenusEntriesCaptionsAndShortcuts)
{
    MainMenuBar bar;

    const QList<QAction *> menus = bar.actions();
    ASSERT_EQ(menus.size(), 3);
    const QStringList menuNames{"FileMenu", "EditMenu", "HelpMenu"};
    const QStringList menuCaptions{"&File", "&Edit", "&Help"};

    // row walks kLayout across all three menus in order. ASSERT_LT stops the test before reading
    // past the table, and the check after the loops catches entries the bar lacks.
    size_t row = 0;
    for (int m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menuNames[m].toStdString());
        QAction *menuAction = menus[m];
        ASSERT_NE(menuAction->menu(), nullptr);
        EXPECT_EQ(menuAction->objectName(), menuNames[m]);
        EXPECT_EQ(menuAction->menu()->objectName(), menuNames[m]);
        EXPECT_EQ(menuAction->text(), menuCaptions[m]);
        EXPECT_EQ(bar.item(menuNames[m]), menuAction);

        for (QAction *entry : menuAction->menu()->actions()) {
            ASSERT_LT(row, std::size(kLayout)) << "unexpected entry " << entry->objectName().toStdString();
            const ExpectedEntry &expected = kLayout[row++];
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(menuNames[m], QLatin1String(expected.menu));
            EXPECT_EQ(entry->objectName(), QLatin1String(expected.name));
            EXPECT_EQ(bar.item(QLatin1String(expected.name)), entry);
            // Separators are recognised by the "-" caption and skip the caption check, but their
            // shortcut, visibility and enabled state are still compared.
            const bool separator = QLatin1String(expected.caption) == QLatin1String("-");
            EXPECT_EQ(entry->isSeparator(), separator);
            if (!separator) {
                EXPECT_EQ(entry->text(), QLatin1String(expected.caption));
            }
            EXPECT_EQ(entry->shortcut().toString(QKeySequence::PortableText), QLatin1String(expected.shortcut));
            EXPECT_TRUE(entry->isVisible());
            EXPECT_TRUE(entry->isEnabled());
            EXPECT_FALSE(entry->isCheckable());
        }
    }
    EXPECT_EQ(row, std::size(kLayout));
    EXPECT_EQ(bar.item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
    // Unknown and empty names both give nullptr rather than a default item.
    EXPECT_EQ(bar.item(QStringLiteral("NoSuchItem")), nullptr);
    EXPECT_EQ(bar.item(QString()), nullptr);
}

TEST(MainMenuBar, SharedInstanceIsRebuiltAfterItsWindowDeletesIt)
{
    QPointer<MainMenuBar> shared = MainMenuBar::instance();
    ASSERT_FALSE(shared.isNull());
    EXPECT_EQ(MainMenuBar::instance(), shared.data());

    {
        QMainWindow window;
        window.setMenuBar(MainMenuBar::instance());
        EXPECT_EQ(window.menuBar(), shared.data());
        EXPECT_EQ(MainMenuBar::instance(), shared.data());
    }

    EXPECT_TRUE(shared.isNull()) << "the window owned the bar";
    MainMenuBar *rebuilt = MainMenuBar::instance();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt->item(QStringLiteral("HelpAbout")), nullptr);
    // The rebuilt bar has no owner here, so the test deletes it itself.
    delete rebuilt;
}

TEST(MainMenuBar, ChoosingAnItemCallsTheHandlerRegisteredUnderItsName)
{
    MainMenuBar bar;
    EXPECT_TRUE(bar.menuHandlerNames().isEmpty());

    QStringList calls;
    const QStringList helpItems{"HelpAbout", "HelpLicenseAgreement", "HelpHelpforUsers"};
    for (const QString &name : helpItems)
        bar.AddMenuHandler(name, [&calls, name] { calls << name; return true; });
    bar.AddMenuHandler(QStringLiteral("NotInTheBar"), [&calls] { calls << "NotInTheBar"; return true; });
    EXPECT_EQ(bar.menuHandlerNames(), helpItems + QStringList{"NotInTheBar"});

    bar.item(QStringLiteral("HelpHelpforUsers"))->trigger();
    bar.item(QStringLiteral("HelpAbout"))->trigger();
    bar.item(QStringLiteral("HelpLicenseAgreement"))->trigger();
    EXPECT_EQ(calls, (QStringList{"HelpHelpforUsers", "HelpAbout", "HelpLicenseAgreement"}));

    // A second registration replaces the first and keeps its place.
    calls.clear();
    // Re-registering "HelpAbout" replaces its handler; the name stays first, where the first
    // registration put it.
    bar.AddMenuHandler(QStringLiteral("HelpAbout"), [&calls] { calls << "replacement"; return true; });
    bar.item(QStringLiteral("HelpAbout"))->trigger();
    EXPECT_EQ(calls, QStringList{"replacement"});
    EXPECT_EQ(bar.menuHandlerNames().first(), QStringLiteral("HelpAbout"));
}

TEST(MainMenuBar, HandlerAnsweringFalseLeavesTheStandardBehaviour)
{
    struct Case {
        bool handlerAnswer;
        QString selectedAfterward;
    };
    // A handler answering true suppresses the standard select-all, so nothing is selected;
    // answering false lets it run and select "verse".
    const Case cases[] = {{true, QString()}, {false, QStringLiteral("verse")}};

    for (const Case &c : cases) {
        SCOPED_TRACE(c.handlerAnswer);
        QWidget window;
        auto *field = new QLineEdit(QStringLiteral("verse"), &window);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        // The field starts with no selection, so any selection seen afterwards came from
        // triggering the item.
        field->deselect();

        MainMenuBar bar;
        int calls = 0;
        bar.AddMenuHandler(QStringLiteral("EditSelectAll"), [&] { ++calls; return c.handlerAnswer; });
        bar.item(QStringLiteral("EditSelectAll"))->trigger();

        EXPECT_EQ(calls, 1);
        EXPECT_EQ(field->selectedText(), c.selectedAfterward);
    }
}

TEST(MainMenuBar, ExceptionFromAHandlerIsReportedAndTheBarKeepsWorking)
{
    SeamCapture seams;
    MainMenuBar bar;
    int calls = 0;
    // The return type is explicit because the body only throws and has no return to deduce bool
    // from.
    bar.AddMenuHandler(QStringLiteral("HelpAbout"), [&]() -> bool {
        ++calls;
        throw platform::RuntimeException(QStringLiteral("About window is missing"));
    });

    bar.item(QStringLiteral("HelpAbout"))->trigger();
    bar.item(QStringLiteral("HelpAbout"))->trigger();

    EXPECT_EQ(calls, 2);
    // Each trigger reports the exception message once, and the handler stays registered and runs
    // again.
    EXPECT_EQ(seams.unhandledExceptions,
              (QStringList{"About window is missing", "About window is missing"}));
}

TEST(MainMenuBar, OpeningAMenuEnablesTheItemsThatWouldDoSomething)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    window.setFocus();

    MainMenuBar bar;
    openMenu(bar, "FileMenu");
    openMenu(bar, "HelpMenu");
    // Quit is enabled without a handler, while the Help items stay disabled until a handler exists
    // for them.
    EXPECT_TRUE(bar.item(QStringLiteral("FileQuit"))->isEnabled());
    for (const char *name : {"HelpHelpforUsers", "HelpAbout", "HelpLicenseAgreement"})
        EXPECT_FALSE(bar.item(QLatin1String(name))->isEnabled()) << name << " has no handler yet";
    EXPECT_TRUE(bar.item(QStringLiteral("UntitledSeparator"))->isEnabled());

    bar.AddMenuHandler(QStringLiteral("HelpAbout"), [] { return true; });
    // Reopening the menu recomputes the states, so only the newly handled item becomes enabled.
    openMenu(bar, "HelpMenu");
    EXPECT_TRUE(bar.item(QStringLiteral("HelpAbout"))->isEnabled());
    EXPECT_FALSE(bar.item(QStringLiteral("HelpLicenseAgreement"))->isEnabled());
}
