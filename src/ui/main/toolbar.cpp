/*
 * Fills the toolbar in the constructor and from then on only restyles what it made. A click goes
 * straight to the scanner, which answers with its changed signal; that schedules a refresh, and
 * refresh sets titles, symbols, tooltips and enabled states anew from the scanner's current state.
 * Since the look can lag behind the model until that refresh runs, the handlers for scanning, undo
 * and trash test the scanner again instead of relying on the item being disabled.
 */
#include "ui/main/toolbar.h"

#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/main/scanoptions.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using Shortcuts::Command;

namespace {

// If the shortcut table gave Ctrl+E for a command, "Stop scanning" would become "Stop scanning
// (Ctrl+E)".
QString withKey(const QString& text, Command command)
{
    return text + QStringLiteral(" (") + Shortcuts::text(command) + QLatin1Char(')');
}

// Sets title, symbol and tooltip together, so an action that changes its role, as Scan Again and
// Stop do, never keeps a part of the old one.
void setItem(QAction* action, const QString& title, const QString& symbol, const QString& tip)
{
    PlainText::setText(action, title);
    action->setIcon(Icons::symbol(symbol));
    action->setToolTip(PlainText::toolTip(tip));
}

// The tool's display text followed by "…".
QString toolTitle(BatchTool tool)
{
    return tool.rawValue() + QStringLiteral("…");
}

// A pull-down button loses its pressed and hovered look when its menu closes: the pointer left it for the
// menu, and no leave event comes back to it.
void releaseWhenMenuCloses(QToolButton* button, QMenu* menu)
{
    // aboutToHide comes before the menu is gone, so the reset waits for the next pass of the event
    // loop. The button is the context of both the connection and the timer: if it is destroyed
    // first, nothing runs.
    QObject::connect(menu, &QMenu::aboutToHide, button, [button] {
        QTimer::singleShot(0, button, [button] {
            button->setDown(false);
            // If the pointer is back over the button when the menu closes, the hovered look is
            // right and stays.
            if (!button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                button->setAttribute(Qt::WA_UnderMouse, false);
            // Changing the attribute does not repaint by itself.
            button->update();
        });
    });
}

} // namespace

// The toolbar becomes the parent, which both owns this object and lets reserveTrashWidth find the
// bar again. The items must all exist before the refresh at the end, which uses them without null
// checks.
MainToolbar::MainToolbar(Scanner& scanner, QToolBar& toolBar, QAction* before,
                         std::function<void()> openSettings)
    : QObject(&toolBar), scanner_(scanner)
{
    // This reaches the buttons the toolbar makes for its actions, not the widgets inserted below,
    // which set the same style themselves.
    toolBar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Inserts before `place`, or at the end when `place` is null. Items added one after another
    // before the same place keep the order of the calls.
    const auto add = [&](const char* name, auto run, QAction* place) {
        auto* action = new QAction(&toolBar);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
        toolBar.insertAction(place, action);
        return action;
    };
    // Null when the toolbar is still empty; Home and Choose Folder are then appended.
    QAction* first = toolBar.actions().value(0);
    home_ = add(
        "homeItem", [this] { scanner_.goHome(); }, first);
    choose_ = add(
        "chooseFolderItem", [this] { scanner_.chooseFolder(); }, first);
    // This title, symbol and tooltip depend on no state, so they are set once here and refresh
    // leaves them alone, as with Export's below.
    setItem(choose_, QStringLiteral("Choose Folder"), QStringLiteral("folder.badge.plus"),
            QStringLiteral("Choose a folder to check (%1). Recent folders are in File ▸ Open Recent.")
                .arg(Shortcuts::text(Command::chooseFolder)));

    scan_ = add(
        "scanItem",
        [this] {
            // Decides by the state at the click, not by the title on show. Without a root folder a
            // click does nothing.
            if (scanner_.isScanning())
                scanner_.stop();
            else if (scanner_.root())
                scanner_.scan();
        },
        before);

    optionsMenu_ = new ScanOptionsMenu(scanner_, std::move(openSettings), &toolBar);
    options_ = new QToolButton(&toolBar);
    options_->setObjectName(QStringLiteral("scanOptionsItem"));
    options_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button has no action of its own: a press opens the menu at once.
    options_->setPopupMode(QToolButton::InstantPopup);
    options_->setMenu(optionsMenu_);
    options_->setIcon(Icons::symbol(QStringLiteral("slider.horizontal.3")));
    options_->setText(QStringLiteral("Scan Options"));
    options_->setToolTip(
        QStringLiteral("What to check: subfolders, file types, capitals, acronyms and more"));
    toolBar.insertWidget(before, options_);
    releaseWhenMenuCloses(options_, optionsMenu_);

    auto* toolsMenu = new QMenu(&toolBar);
    toolsMenu->setObjectName(QStringLiteral("renameToolsMenu"));
    for (const BatchTool tool : BatchTool::allCases()) {
        QAction* item = toolsMenu->addAction(Icons::symbol(tool.symbol()), QString());
        PlainText::setText(item, toolTitle(tool));
        // The tool is captured by value because the loop variable is gone by the time the item is
        // chosen.
        connect(item, &QAction::triggered, this, [this, tool] { scanner_.openBatch(tool, std::nullopt); });
    }
    tools_ = new QToolButton(&toolBar);
    tools_->setObjectName(QStringLiteral("renameToolsItem"));
    tools_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools_->setPopupMode(QToolButton::InstantPopup);
    tools_->setMenu(toolsMenu);
    tools_->setIcon(Icons::symbol(QStringLiteral("wand.and.stars")));
    PlainText::setText(tools_, QStringLiteral("Rename Tools"));
    tools_->setToolTip(
        PlainText::toolTip(QStringLiteral("Find & Replace, Tidy Up, Change Case, Number & Date")));
    toolsAction_ = toolBar.insertWidget(before, tools_);
    releaseWhenMenuCloses(tools_, toolsMenu);

    undo_ = add(
        "undoItem",
        [this] {
            if (scanner_.canUndo() && !scanner_.isScanning())
                scanner_.undoLast();
        },
        before);
    trash_ = add(
        "moveToTrashItem",
        [this] {
            // Moves nothing here; it only raises the request for confirmation.
            if (!scanner_.markedForTrash().isEmpty() && !scanner_.isScanning())
                scanner_.setConfirmTrash(true);
        },
        before);
    export_ = add(
        "exportItem", [this] { scanner_.exportResults(); }, before);
    setItem(export_, QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"),
            withKey(QStringLiteral("Save the results as a spreadsheet"), Command::exportResults));

    connect(&scanner_, &Scanner::changed, this, &MainToolbar::schedule);
    refresh();
}

void MainToolbar::schedule()
{
    refreshSoon_->schedule();
}

void MainToolbar::refresh()
{
    const bool scanning = scanner_.isScanning();
    // The filled house marks Home as the page on show, which is also the case while there are no
    // results.
    const bool homeShown = scanner_.showHome() || !scanner_.hasResults();
    setItem(
        home_, QStringLiteral("Home"), homeShown ? QStringLiteral("house.fill") : QStringLiteral("house"),
        withKey(QStringLiteral("Home: open a folder, switch between open checks, and see this session's name "
                               "changes"),
                Command::home));

    if (scanning)
        setItem(scan_, QStringLiteral("Stop"), QStringLiteral("stop.circle"),
                withKey(QStringLiteral("Stop scanning"), Command::stopScanning));
    else
        setItem(scan_, QStringLiteral("Scan Again"), QStringLiteral("arrow.clockwise"),
                withKey(QStringLiteral("Scan the folder again"), Command::scanAgain));
    // Stays enabled during a scan, unlike Rename Tools, Undo and Move to Trash, because it is then
    // the Stop button.
    scan_->setEnabled(scanner_.root().has_value());

    tools_->setEnabled(!scanner_.allItems().isEmpty() && !scanning);

    const bool canUndo = scanner_.canUndo();
    setItem(undo_, QStringLiteral("Undo"), QStringLiteral("arrow.uturn.backward"),
            canUndo ? withKey(scanner_.undoTitle(), Command::undo) : QStringLiteral("Nothing to undo"));
    undo_->setEnabled(canUndo && !scanning);

    // With 1 mark the title is "Move to Trash (1)" and the tooltip says "1 ticked item"; with 3 it
    // says "3 ticked items"; with none the title has no count and the tooltip explains what to do
    // first.
    const qsizetype marks = scanner_.markedForTrash().size();
    setItem(trash_,
            marks > 0 ? QStringLiteral("Move to Trash (%1)").arg(marks) : QStringLiteral("Move to Trash"),
            marks > 0 ? QStringLiteral("trash.fill") : QStringLiteral("trash"),
            marks > 0 ? withKey(QStringLiteral("Move the %1 ticked %2 to the Trash")
                                    .arg(marks)
                                    .arg(marks == 1 ? QStringLiteral("item") : QStringLiteral("items")),
                                Command::moveMarkedToTrash)
                      : QStringLiteral("Tick Delete boxes first, then move those items to the Trash"));
    trash_->setEnabled(marks > 0 && !scanning);
    // Must follow setItem, since the width is measured against the title just set. All items could
    // be ticked, so their number is the usual upper limit.
    reserveTrashWidth(std::max<qsizetype>(marks, scanner_.allItems().size()));

    // The file holds every word's suggestions: not before the dictionary has found them all.
    export_->setEnabled(!scanner_.issues().isEmpty() && !scanner_.isFindingSuggestions());
}

void MainToolbar::reserveTrashWidth(qsizetype mostMarks)
{
    // The item is as wide as its widest title can get, so that the items beside it stay where they are
    // while the count grows.
    auto* bar = qobject_cast<QToolBar*>(parent());
    QWidget* button = bar ? bar->widgetForAction(trash_) : nullptr;
    if (!button)
        return;
    // For 1250 items this is 4 digits, measured as "Move to Trash (8888)". At least one digit is
    // reserved, even for an empty list.
    const int digits = int(QString::number(std::max<qsizetype>(mostMarks, 1)).size());
    const QFontMetrics metrics = button->fontMetrics();
    const int extra =
        metrics.horizontalAdvance(QStringLiteral("Move to Trash (%1)").arg(QString(digits, u'8'))) -
        metrics.horizontalAdvance(trash_->text());
    // The size hint covers the icon and padding around the current title; only the difference in
    // text width is added.
    const int wanted = button->sizeHint().width() + std::max(extra, 0);
    // The minimum only ever grows, so a later, shorter list does not make the items beside it
    // jump.
    if (wanted > button->minimumWidth())
        button->setMinimumWidth(wanted);
}
