#pragma once

// The menu bar of the main window: File, Edit, View, Names and Help, laid out the way a Linux desktop
// expects (no application menu: About and Check for Updates are in Help, Settings in Edit, Quit in
// File). Every item only calls an operation of the model, of the product identity, of the help window
// or of the update checker; the menus hold no state. Titles with counts and enabled states are brought
// up to date once per turn of the event loop after any change of the model, and again just before a
// menu opens, so a disabled item's key never fires and an open menu is never stale.
//
// Keys come from the one shortcut table (model/shortcuts.h). An item whose hook is empty (Settings, Check
// for Updates, Help) stays disabled until the application sets it.
//
// Adding an item: one `add(...)` call in the menu's build function, with its enabling rule and action.

#include "model/shortcuts.h"
#include "ui/panels/panel_support.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class Scanner;

class AppMenus : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Shows the help window, at a topic when one is given.
        std::function<void(const std::optional<QString>& topic)> showHelp;
        std::function<void()> showSettings;
        std::function<void()> checkForUpdates;
        std::function<void()> showAbout;
        std::function<void()> quit;
    };

    AppMenus(Scanner& scanner, QMainWindow& window, Hooks hooks);

    // The item by its object name ("undoAction", "scanAgainAction"…), for the window's own wiring.
    QAction* action(const QString& objectName) const;
    QMenu* fileMenu() const { return file_; }
    QMenu* editMenu() const { return edit_; }
    QMenu* viewMenu() const { return view_; }
    QMenu* namesMenu() const { return names_; }
    QMenu* helpMenu() const { return help_; }
    QMenu* openRecentMenu() const { return recent_; }

    // Brings every title and enabled state up to date now.
    void refresh();

protected:
    // Alt and a menu's letter, pressed in a sheet, open that menu of the window under the sheet.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item
    {
        QAction* action = nullptr;
        std::function<bool()> enabled;
        std::function<QString()> title;
    };

    QAction* add(QMenu* menu, const char* name, const QString& title, std::optional<Shortcuts::Command> key,
                 std::function<bool()> enabled, std::function<void()> run,
                 std::function<QString()> dynamicTitle = {});
    QMenu* addMenu(const QString& title, const char* name);
    void buildFile();
    void buildEdit();
    void buildView();
    void buildNames();
    void buildHelp();
    void rebuildRecent();
    void schedule();
    bool isSheetShown() const;
    // What a sheet leaves enabled: the commands that go with it, the text items for its fields, Help.
    bool worksUnderASheet(const QAction* action) const;

    Scanner& scanner_;
    QMainWindow& window_;
    Hooks hooks_;
    QMenu* file_ = nullptr;
    QMenu* edit_ = nullptr;
    QMenu* view_ = nullptr;
    QMenu* names_ = nullptr;
    QMenu* help_ = nullptr;
    QMenu* recent_ = nullptr;
    QList<Item> items_;
    Panels::Coalescer* refreshSoon_ = new Panels::Coalescer([this] { refresh(); }, this);
};
