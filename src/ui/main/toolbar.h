#pragma once

// The main window's toolbar: Home and Choose Folder at its start; Scan Again / Stop, Scan Options, Rename
// Tools, Undo, Move to Trash and Export before the filter field. The items call the same model
// operations as the menus and carry no keys of their own; their tooltips quote the menus' keys from the
// shortcut table. Titles, symbols, tooltips and enabled states follow the model once per turn.

#include "ui/panels/panel_support.h"

#include <QObject>

#include <functional>

class QAction;
class QToolBar;
class QToolButton;
class QWidget;
class Scanner;
class ScanOptionsMenu;

class MainToolbar : public QObject
{
    Q_OBJECT
public:
    // Fills the toolbar: the navigation items first, the commands just before `before` (the filter field's
    // place).
    MainToolbar(Scanner& scanner, QToolBar& toolBar, QAction* before, std::function<void()> openSettings);

    QAction* home() const { return home_; }
    QAction* chooseFolder() const { return choose_; }
    QAction* scanOrStop() const { return scan_; }
    QToolButton* scanOptionsButton() const { return options_; }
    QToolButton* renameToolsButton() const { return tools_; }
    QAction* undo() const { return undo_; }
    QAction* moveToTrash() const { return trash_; }
    QAction* exportResults() const { return export_; }
    ScanOptionsMenu* scanOptionsMenu() const { return optionsMenu_; }

    void refresh();

private:
    // Keeps room for "Move to Trash (n)" with a count of up to `mostMarks`.
    void reserveTrashWidth(qsizetype mostMarks);
    void schedule();

    Scanner& scanner_;
    QAction* home_ = nullptr;
    QAction* choose_ = nullptr;
    QAction* scan_ = nullptr;
    QToolButton* options_ = nullptr;
    QToolButton* tools_ = nullptr;
    QAction* toolsAction_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* trash_ = nullptr;
    QAction* export_ = nullptr;
    ScanOptionsMenu* optionsMenu_ = nullptr;
    Panels::Coalescer* refreshSoon_ = new Panels::Coalescer([this] { refresh(); }, this);
};
