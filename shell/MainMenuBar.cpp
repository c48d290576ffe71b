/*
 * Builds the menu bar from a static table of menus and entries, giving every QMenu and QAction its
 * table name as objectName. Choosing an action goes through choose(), which first asks the handler
 * registered under the item's name and falls back to quitting or to the edit target. Opening a
 * menu re-enables each of its items through canChoose(). Handlers sit in a vector of name and
 * handler pairs, searched linearly. The lambdas capture references into the static table, which
 * lives for the whole run.
 */
#include "shell/MainMenuBar.h"

#include "platform/base/UnhandledException.h"
#include "shell/TextEditCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>
#include <optional>

// One menu, item or separator as the designer laid it out. A caption of "-"
// makes a separator; "&" marks the access key.
struct MainMenuBar::Entry {
    const char *name;
    const char *text;
    // An empty shortcut yields an empty QKeySequence, so the item gets no shortcut.
    const char *shortcut = "";
    bool quits = false;
    // Without a command, an item does nothing unless a handler is registered.
    std::optional<TextEditCommand> edit = std::nullopt;

    bool isSeparator() const { return qstrcmp(text, "-") == 0; }
};

struct MainMenuBar::Menu {
    Entry title;
    std::vector<Entry> entries;
};

const std::vector<MainMenuBar::Menu> &MainMenuBar::menuTree()
{
    using Command = TextEditCommand;
    static const std::vector<Menu> tree = {
        {{.name = "FileMenu", .text = "&File"},
         {
             {.name = "FileQuit", .text = "E&xit", .quits = true},
         }},
        {{.name = "EditMenu", .text = "&Edit"},
         {
             {.name = "EditUndo", .text = "&Undo", .shortcut = "Ctrl+Z", .edit = Command::Undo},
             {.name = "EditSeparator1", .text = "-"},
             {.name = "EditCut", .text = "Cu&t", .shortcut = "Ctrl+X", .edit = Command::Cut},
             {.name = "EditCopy", .text = "&Copy", .shortcut = "Ctrl+C", .edit = Command::Copy},
             {.name = "EditPaste", .text = "&Paste", .shortcut = "Ctrl+V", .edit = Command::Paste},
             {.name = "EditClear", .text = "&Delete", .edit = Command::Delete},
             {.name = "EditSeparator2", .text = "-"},
             {.name = "EditSelectAll", .text = "Select &All", .shortcut = "Ctrl+A", .edit = Command::SelectAll},
         }},
        {{.name = "HelpMenu", .text = "&Help"},
         {
             {.name = "HelpHelpforUsers", .text = "Help for Users"},
             {.name = "UntitledSeparator", .text = "-"},
             {.name = "HelpAbout", .text = "About"},
             {.name = "HelpLicenseAgreement", .text = "License Agreement"},
         }},
    };
    return tree;
}

MainMenuBar::MainMenuBar(QWidget *parent)
    : QMenuBar(parent)
    , m_editTarget(new EditTarget(this))
{
    for (const Menu &definition : menuTree())
        buildMenu(definition);
}

MainMenuBar *MainMenuBar::instance()
{
    // s_instance is a QPointer, so it turns null once the owning window deletes the bar, and a new
    // bar is built here.
    if (!s_instance)
        s_instance = new MainMenuBar;
    return s_instance;
}

QAction *MainMenuBar::item(const QString &name) const
{
    // findChild matches any object name when given an empty one, so without this guard an empty
    // name would return some unrelated action.
    return name.isEmpty() ? nullptr : findChild<QAction *>(name);
}

void MainMenuBar::AddMenuHandler(const QString &itemName, MenuHandler handler)
{
    const auto registered = std::find_if(m_handlers.begin(), m_handlers.end(),
                                         [&](const auto &entry) { return entry.first == itemName; });
    // Replacing in place keeps the name's original position, which is the order menuHandlerNames()
    // reports.
    if (registered != m_handlers.end())
        registered->second = std::move(handler);
    else
        m_handlers.emplace_back(itemName, std::move(handler));
}

QStringList MainMenuBar::menuHandlerNames() const
{
    QStringList names;
    for (const auto &[name, handler] : m_handlers)
        names << name;
    return names;
}

MainMenuBar::MenuHandler MainMenuBar::handlerFor(const QString &itemName) const
{
    for (const auto &[name, handler] : m_handlers) {
        if (name == itemName)
            return handler;
    }
    return {};
}

void MainMenuBar::buildMenu(const Menu &definition)
{
    const QString name = QString::fromLatin1(definition.title.name);
    QMenu *menu = addMenu(QString::fromUtf8(definition.title.text));
    menu->setObjectName(name);
    // item() looks only for QActions, so naming the menuAction is what lets item("EditMenu") find
    // the menu.
    menu->menuAction()->setObjectName(name);
    for (const Entry &entry : definition.entries)
        addEntry(*menu, entry);
    // definition refers into the static table, so it is still valid when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, &definition] { enableItems(definition); });
}

void MainMenuBar::addEntry(QMenu &menu, const Entry &entry)
{
    QAction *action = entry.isSeparator() ? menu.addSeparator()
                                          : menu.addAction(QString::fromUtf8(entry.text));
    action->setObjectName(QString::fromLatin1(entry.name));
    if (entry.isSeparator())
        return;
    // PortableText parses "Ctrl+Z" the same way in every locale.
    action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut), QKeySequence::PortableText));
    // QuitRole lets platforms with an application menu move Exit there.
    if (entry.quits)
        action->setMenuRole(QAction::QuitRole);
    connect(action, &QAction::triggered, this, [this, &entry] { choose(entry); });
}

void MainMenuBar::choose(const Entry &entry)
{
    platform::callGuarded([&] {
        // A copy, so that a handler may register another without pulling
        // itself from under its own call.
        if (const MenuHandler handler = handlerFor(QString::fromLatin1(entry.name)); handler && handler())
            return;
        // A handler returning false falls through to here: FileQuit then quits, and EditCut runs
        // perform(Cut).
        if (entry.quits)
            QCoreApplication::quit();
        else if (entry.edit)
            m_editTarget->perform(*entry.edit);
    });
}

bool MainMenuBar::canChoose(const Entry &entry) const
{
    // A registered handler enables the item even though the handler may later answer false.
    if (handlerFor(QString::fromLatin1(entry.name)))
        return true;
    // The Help items have neither role nor command, so "HelpAbout" stays disabled until a handler
    // is registered for it.
    return entry.quits || (entry.edit && m_editTarget->canPerform(*entry.edit));
}

void MainMenuBar::enableItems(const Menu &definition)
{
    for (const Entry &entry : definition.entries) {
        if (!entry.isSeparator())
            item(QString::fromLatin1(entry.name))->setEnabled(canChoose(entry));
    }
}
