#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class EditTarget;
class QMenu;

// The program's menu bar: File, Edit and Help. Every menu, item and separator
// carries its name as its objectName ("FileMenu", "FileQuit", "EditCut",
// "UntitledSeparator", ...) and is found by it with item().
//
// Choosing an item runs the handler registered for its name; when there is
// none, or it answers false, the item's standard behaviour runs: File > Exit
// quits the application with exit code 0, and the Edit items act on the text
// control that has the keyboard focus. When a menu opens, each of its items
// is enabled when choosing it would do something.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // Answers true when it has handled the command.
    using MenuHandler = std::function<bool()>;

    explicit MainMenuBar(QWidget *parent = nullptr);

    // The one bar the program shares, built on the first call. The window
    // that installs it with setMenuBar() takes ownership of it; once that
    // window has deleted it, the next call builds a fresh bar.
    static MainMenuBar *instance();

    // The menu, item or separator of that name anywhere in the bar (for a
    // menu, its QMenu::menuAction()), or nullptr when the bar holds none.
    QAction *item(const QString &name) const;

    // Registers the handler for the item of that name, replacing an earlier
    // one. Registration goes by name alone: a handler under a name that no
    // item bears is never called.
    void AddMenuHandler(const QString &itemName, MenuHandler handler);

    // The names that have a handler, in the order of their first registration.
    QStringList menuHandlerNames() const;

private:
    struct Entry;
    struct Menu;
    static const std::vector<Menu> &menuTree();

    void buildMenu(const Menu &definition);
    void addEntry(QMenu &menu, const Entry &entry);
    void choose(const Entry &entry);
    bool canChoose(const Entry &entry) const;
    void enableItems(const Menu &definition);
    MenuHandler handlerFor(const QString &itemName) const;

    EditTarget *m_editTarget;
    std::vector<std::pair<QString, MenuHandler>> m_handlers;

    static inline QPointer<MainMenuBar> s_instance;
};
