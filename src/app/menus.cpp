/*
 * Builds the menus once in the constructor, then keeps them in step with the model and the
 * keyboard focus. Each call of add makes one action and records it in items_ with its enabling
 * rule and, where the title can change, a function that makes the title. Model and focus changes
 * go through schedule to refresh, which walks items_ and applies those rules, while the recent
 * folders are rebuilt separately. A triggered action runs refresh first and acts only if it is
 * still enabled, so the rules guard the operations as well as the look of the items. While a sheet
 * is shown, worksUnderASheet narrows what stays enabled, and eventFilter lets the sheet's keys
 * reach the menu bar.
 */
#include "app/menus.h"

#include "model/brand.h"
#include "scanner/scanner.h"
#include "ui/common/brand_actions.h"
#include "ui/common/keys.h"
#include "ui/common/plain_text.h"
#include "ui/common/sheet_host.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <utility>

using Shortcuts::Command;

namespace {

// Null gives false, so callers may pass the result of focusWidget or a side of focusChanged
// unchecked.
bool isMenu(const QWidget* widget)
{
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

// The widget that had the keyboard before a menu was opened from it: opening the menu bar with Alt moves
// the focus to the bar, but the Edit menu's text items still act on the field the user was typing in.
QPointer<QWidget>& focusBeforeMenu()
{
    // A QPointer turns null when its widget is destroyed, so a field that goes away while a menu
    // is open is not used afterwards. The reference returned lets the focusChanged handler in the
    // constructor write to it.
    static QPointer<QWidget> widget;
    return widget;
}

// The text field that has the keyboard, if any: the Edit menu's text items act on it alone.
QWidget* focusedTextField()
{
    QWidget* widget = QApplication::focusWidget();
    // With a menu focused, the remembered widget stands in for it. It may be null, and the casts
    // below then all fail and the result is null.
    if (isMenu(widget))
        widget = focusBeforeMenu();
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
        qobject_cast<QPlainTextEdit*>(widget))
        return widget;
    // A spin box or an editable combo box holds the focus itself, but the text slots belong to the
    // line edit inside it, so that inner field is returned.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->findChild<QLineEdit*>();
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        return combo->lineEdit();
    return nullptr;
}

// Anything that is not one of the three text classes, null included, counts as read-only, so an
// unknown widget never enables Cut or Paste.
bool isReadOnly(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->isReadOnly();
    return true;
}

// Every text widget of Qt has these slots under the same names.
void performOnTextField(const char* slot)
{
    // The field is looked up again when the item runs, because the focus may have moved since the
    // item was enabled. With no field, nothing happens.
    if (QWidget* field = focusedTextField())
        QMetaObject::invokeMethod(field, slot);
}

// Object names of the actions that are added to the sheet as well. The constructor and
// worksUnderASheet both read this list, so a name added here gets its key in the sheet and stays
// enabled there. Each must match a name given to add.
constexpr const char* sheetCommands[] = {"stopScanningAction", "helpAction", "closeWindowAction",
                                         "quitAction"};

QString counted(const QString& format, qsizetype count)
{
    return format.arg(count);
}

} // namespace

// The window is the parent, so the menus are destroyed with it. The scanner is held by reference
// and must outlive this object.
AppMenus::AppMenus(Scanner& scanner, QMainWindow& window, Hooks hooks)
    : QObject(&window), scanner_(scanner), window_(window), hooks_(std::move(hooks))
{
    Keys::useTableKeyNames();
    // The items have to exist before the sheet is set up, since action finds them in items_, and
    // before the first refresh, which uses the menu pointers set here.
    buildFile();
    buildEdit();
    buildView();
    buildNames();
    buildHelp();

    // A sheet blocks the keys of the window it covers. The commands that also work while it is shown go
    // with it: Stop Scanning under the Scanning sheet, and Help, Close Window and Quit from every window.
    // An alert over the sheet still blocks them.
    // The menu bar stays in the keyboard's reach: Alt and a menu's letter open it from the sheet, with
    // only the items that work under the sheet enabled.
    if (auto* sheet = window_.findChild<SheetHost*>()) {
        // The sheet gets the same action objects as the menus, not copies, so refresh governs
        // their enabled state in both places.
        for (const char* name : sheetCommands)
            sheet->addAction(action(QString::fromLatin1(name)));
        sheet->installEventFilter(this);
    }

    connect(&scanner_, &Scanner::changed, this, &AppMenus::schedule);
    connect(&scanner_, &Scanner::recentFoldersChanged, this, &AppMenus::rebuildRecent);
    // Moving from a line edit to the menu bar stores the line edit. Moving on from the bar to an
    // open menu matches neither branch, so the line edit is kept. Focus on any other widget, or on
    // none, clears it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (isMenu(now) && !isMenu(old))
            focusBeforeMenu() = old;
        else if (!isMenu(now))
            focusBeforeMenu() = nullptr;
        schedule();
    });
    // The signals connected above report later changes only, so the starting state is filled in
    // here.
    rebuildRecent();
    refresh();
}

QMenu* AppMenus::addMenu(const QString& title, const char* name)
{
    QMenu* menu = window_.menuBar()->addMenu(QString());
    menu->setObjectName(QString::fromLatin1(name));
    // The ampersand in the title marks the menu's letter, which eventFilter reads back with
    // QKeySequence::mnemonic. A menu titled without one could not be opened by key from a sheet.
    menu->setTitle(title);
    // A menu about to open shows the state of this moment, not that of the last turn.
    connect(menu, &QMenu::aboutToShow, this, &AppMenus::refresh);
    return menu;
}

// An empty enabled function means that only a sheet can disable the item, and an empty
// dynamicTitle means that the title stays as given. Where there is a dynamicTitle, title is shown
// just until the first refresh.
QAction* AppMenus::add(QMenu* menu, const char* name, const QString& title, std::optional<Command> key,
                       std::function<bool()> enabled, std::function<void()> run,
                       std::function<QString()> dynamicTitle)
{
    // The menu must be the parent: worksUnderASheet and refresh tell which menu an item belongs to
    // by comparing action->parent().
    auto* action = new QAction(menu);
    action->setObjectName(QString::fromLatin1(name));
    PlainText::setText(action, title);
    if (key)
        action->setShortcut(Keys::sequence(*key));
    connect(action, &QAction::triggered, this, [this, run = std::move(run), action] {
        // A key pressed in the same turn as the change that disabled its item must not act.
        refresh();
        if (action->isEnabled() && run)
            run();
    });
    menu->addAction(action);
    // Items are never removed, so the action pointers hold for as long as the menus do. Entries
    // that come and go, such as the recent folders, must stay out of this list.
    items_.append(Item{action, std::move(enabled), std::move(dynamicTitle)});
    return action;
}

void AppMenus::buildFile()
{
    file_ = addMenu(QStringLiteral("&File"), "fileMenu");
    add(file_, "chooseFolderAction", QStringLiteral("Choose Folder…"), Command::chooseFolder, {},
        [this] { scanner_.chooseFolder(); });
    // The front file-manager window item is left out: no file manager tells which folder it shows.
    if constexpr (Scanner::supportsFrontFinderWindow)
        add(file_, "frontWindowAction", QStringLiteral("Scan Front File Manager Window"), std::nullopt, {},
            [this] { scanner_.useFrontFinderWindow(); });
    // This submenu is made without addMenu, as it is rebuilt on opening rather than refreshed. Its
    // entries have no Item, so refresh switches the submenu as a whole.
    recent_ = file_->addMenu(QString());
    recent_->setObjectName(QStringLiteral("openRecentMenu"));
    recent_->setTitle(QStringLiteral("Open &Recent"));
    // Folders that went away since the last change are left out when the submenu opens.
    connect(recent_, &QMenu::aboutToShow, this, &AppMenus::rebuildRecent);
    file_->addSeparator();
    QAction* close =
        add(file_, "closeWindowAction", QStringLiteral("Close Window"), Command::closeWindow, {}, [] {
            // Closes whichever window of the application is active at that moment, so the key
            // pressed in the Settings window closes that one. There may be no active window.
            if (QWidget* window = QApplication::activeWindow())
                window->close();
        });
    // The default context would limit the key to the window that holds the menu bar.
    close->setShortcutContext(Qt::ApplicationShortcut);
    QAction* quit = add(file_, "quitAction", QStringLiteral("Quit"), Command::quit, {}, [this] {
        // Quit has no enabling rule, so an empty hook is caught here instead.
        if (hooks_.quit)
            hooks_.quit();
    });
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);
}

void AppMenus::rebuildRecent()
{
    // Clearing deletes the entries the menu owns, and their connections go with them, so repeated
    // rebuilding does not pile up handlers.
    recent_->clear();
    for (const QUrl& url : scanner_.recentFolderURLs()) {
        QAction* folder = recent_->addAction(QString());
        PlainText::setText(folder, lastPathComponent(url));
        folder->setData(url);
        // The URL is captured by value because the list it came from is gone by the time the entry
        // is chosen.
        connect(folder, &QAction::triggered, this, [this, url] { scanner_.setRoot(url); });
    }
    recent_->addSeparator();
    QAction* clear = recent_->addAction(QStringLiteral("Clear Menu"));
    clear->setObjectName(QStringLiteral("clearRecentAction"));
    // The stored list decides, so that folders that have all gone can still be forgotten.
    clear->setEnabled(!scanner_.recentFolders().isEmpty());
    connect(clear, &QAction::triggered, this, [this] { scanner_.clearRecentFolders(); });
}

void AppMenus::buildEdit()
{
    edit_ = addMenu(QStringLiteral("&Edit"), "editMenu");
    add(
        edit_, "undoAction", QStringLiteral("Undo Last Rename"), Command::undo,
        [this] { return scanner_.canUndo() && !scanner_.isScanning(); }, [this] { scanner_.undoLast(); },
        [this] { return scanner_.undoTitle(); });
    edit_->addSeparator();

    // The text items act on the focused field only and are dimmed elsewhere, so that Ctrl+Z outside a
    // field does nothing rather than anything to the files.
    const auto editable = [] {
        // Looked up at each refresh, so these items follow the focus. This is why focusChanged
        // also calls schedule.
        QWidget* field = focusedTextField();
        return field && !isReadOnly(field);
    };
    // Copy and Select All leave the text unchanged, so a read-only field will do for them.
    const auto anyField = [] { return focusedTextField() != nullptr; };
    add(edit_, "undoTypingAction", QStringLiteral("Undo Typing"), Command::undoTyping, editable,
        [] { performOnTextField("undo"); });
    add(edit_, "redoTypingAction", QStringLiteral("Redo Typing"), Command::redoTyping, editable,
        [] { performOnTextField("redo"); });
    edit_->addSeparator();
    add(edit_, "cutAction", QStringLiteral("Cut"), Command::cut, editable, [] { performOnTextField("cut"); });
    add(edit_, "copyAction", QStringLiteral("Copy"), Command::copy, anyField,
        [] { performOnTextField("copy"); });
    add(edit_, "pasteAction", QStringLiteral("Paste"), Command::paste, editable,
        [] { performOnTextField("paste"); });
    add(edit_, "selectAllAction", QStringLiteral("Select All"), Command::selectAll, anyField,
        [] { performOnTextField("selectAll"); });
    edit_->addSeparator();
    QAction* settings = add(
        edit_, "settingsAction", QStringLiteral("Settings…"), Command::settings,
        [this] { return bool(hooks_.showSettings); },
        [this] {
            if (hooks_.showSettings)
                hooks_.showSettings();
        });
    settings->setMenuRole(QAction::PreferencesRole);
}

void AppMenus::buildView()
{
    view_ = addMenu(QStringLiteral("&View"), "viewMenu");
    add(view_, "homeAction", QStringLiteral("Home"), Command::home, {}, [this] { scanner_.goHome(); });
    const QList<ResultsMode> modes = ResultsMode::allCases();
    static const char* const names[] = {"byNameAction", "byWordAction", "allItemsAction"};
    // The position picks both the object name and the key: position 1 gives byWordAction and
    // forResultsList(1). The limit of 3 keeps the index inside names if there are more modes, and
    // a fourth mode would get no item until names grows too.
    for (int position = 0; position < modes.size() && position < 3; ++position) {
        const ResultsMode mode = modes[position];
        add(
            view_, names[position], scanner_.label(mode), Shortcuts::forResultsList(position),
            [this] { return scanner_.hasResults(); },
            [this, mode] {
                // Choosing a list also leaves the home page, so that the list comes into view.
                scanner_.setResultsMode(mode);
                scanner_.setShowHome(false);
            },
            [this, mode] { return scanner_.label(mode); });
    }
    view_->addSeparator();
}

void AppMenus::buildNames()
{
    names_ = addMenu(QStringLiteral("&Names"), "namesMenu");
    // Scan Again and Stop Scanning test isScanning in opposite ways, so they are never both
    // enabled after a refresh.
    add(
        names_, "scanAgainAction", QStringLiteral("Scan Again"), Command::scanAgain,
        [this] { return scanner_.root().has_value() && !scanner_.isScanning(); },
        [this] { scanner_.scan(); });
    add(
        names_, "stopScanningAction", QStringLiteral("Stop Scanning"), Command::stopScanning,
        [this] { return scanner_.isScanning(); }, [this] { scanner_.stop(); });
    names_->addSeparator();

    // The helper lives only while the menu is built, so the inner functions capture this and the
    // tool by value. The rule does not look at isScanning, so the tools can open during a scan
    // once there are items.
    const auto tool = [this](const char* name, const QString& title, Command key, BatchTool batchTool) {
        add(
            names_, name, title, key, [this] { return !scanner_.allItems().isEmpty(); },
            [this, batchTool] { scanner_.openBatch(batchTool, std::nullopt); });
    };
    tool("findReplaceAction", QStringLiteral("Find & Replace…"), Command::findReplace,
         BatchTool::findReplace);
    tool("tidyUpAction", QStringLiteral("Tidy Up…"), Command::tidyUp, BatchTool::tidy);
    tool("changeCaseAction", QStringLiteral("Change Case…"), Command::changeCase, BatchTool::changeCase);
    tool("numberDateAction", QStringLiteral("Number & Date…"), Command::numberDate, BatchTool::numberDate);
    names_->addSeparator();

    const auto hasSelection = [this] { return !scanner_.selectedURLs().isEmpty(); };
    add(names_, "quickLookAction", QStringLiteral("Quick Look"), Command::quickLook, hasSelection,
        [this] { scanner_.quickLookSelection(); });
    add(names_, "revealAction", QStringLiteral("Show in File Manager"), Command::revealInFileManager,
        hasSelection, [this] { scanner_.revealSelection(); });
    add(names_, "copyNameAction", QStringLiteral("Copy Name"), Command::copyName, hasSelection,
        [this] { scanner_.copyNames(scanner_.selectedURLs()); });
    names_->addSeparator();

    add(
        names_, "toggleMarkAction", QStringLiteral("Mark / Unmark Selected for Deletion"),
        Command::toggleDeletionMark, [this] { return !scanner_.selectedURLs().isEmpty(); },
        [this] { scanner_.toggleMarksOnSelection(); });
    // Running this only raises the confirmation flag in the model; nothing is moved by this call.
    add(
        names_, "moveToTrashAction", QStringLiteral("Move Marked Items to Trash…"),
        Command::moveMarkedToTrash,
        [this] { return !scanner_.markedForTrash().isEmpty() && !scanner_.isScanning(); },
        [this] { scanner_.setConfirmTrash(true); });
    add(
        names_, "clearMarksAction", QStringLiteral("Clear All Deletion Marks"), std::nullopt,
        [this] { return !scanner_.markedForTrash().isEmpty(); }, [this] { scanner_.clearMarks(); });
    names_->addSeparator();

    const QString fixAllFormat = QStringLiteral("Fix All Spacing & Dashes (%1)");
    // With 7 cleanups the title becomes "Fix All Spacing & Dashes (7)". With 0 it shows (0) and
    // the item is disabled. The format is captured by value, as the local variable ends with this
    // function.
    add(
        names_, "fixAllCleanupsAction", counted(fixAllFormat, 0), std::nullopt,
        [this] { return scanner_.cleanupCount() != 0 && !scanner_.isScanning(); },
        [this] { scanner_.fixAllCleanups(); },
        [this, fixAllFormat] { return counted(fixAllFormat, scanner_.cleanupCount()); });
    const QString emptyFormat = QStringLiteral("Empty Folders (%1)…");
    add(
        names_, "emptyFoldersAction", counted(emptyFormat, 0), std::nullopt,
        [this] { return !scanner_.emptyFolders().isEmpty() && !scanner_.isScanning(); },
        [this] { scanner_.setShowEmptyFolders(true); },
        [this, emptyFormat] { return counted(emptyFormat, scanner_.emptyFolders().size()); });
    names_->addSeparator();

    add(
        names_, "exportResultsAction", QStringLiteral("Export Results…"), Command::exportResults,
        // The file holds every word's suggestions: not before the dictionary has found them all.
        [this] { return !scanner_.issues().isEmpty() && !scanner_.isFindingSuggestions(); },
        [this] { scanner_.exportResults(); });
    add(names_, "showLogAction", QStringLiteral("Show Rename Log"), std::nullopt, {},
        [this] { scanner_.showLog(); });
}

void AppMenus::buildHelp()
{
    help_ = addMenu(QStringLiteral("&Help"), "helpMenu");
    // The rule also protects the call: add's handler runs an item only while it is enabled, so an
    // empty hook, which would throw when called, is never reached. The update and About items rely
    // on the same check.
    const auto canHelp = [this] { return bool(hooks_.showHelp); };
    QAction* help = add(help_, "helpAction", Brand::appName() + QStringLiteral(" Help"), Command::help,
                        canHelp, [this] { hooks_.showHelp(std::nullopt); });
    help->setShortcutContext(Qt::ApplicationShortcut);
    add(help_, "keyboardShortcutsAction", QStringLiteral("Keyboard Shortcuts"), std::nullopt, canHelp,
        [this] { hooks_.showHelp(QStringLiteral("shortcuts")); });
    help_->addSeparator();
    add(help_, "websiteAction", Brand::company() + QStringLiteral(" Website"), std::nullopt, {},
        [this] { scanner_.reportUnopened(BrandActions::openWebsite()); });
    add(help_, "emailSupportAction", QStringLiteral("Email Support (%1)").arg(Brand::supportEmail()),
        std::nullopt, {}, [this] { scanner_.reportUnopened(BrandActions::emailSupport()); });
    add(help_, "callSupportAction", QStringLiteral("Call Support (%1)").arg(Brand::supportPhone()),
        std::nullopt, {}, [this] { scanner_.reportUnopened(BrandActions::callSupport()); });
    add(
        help_, "checkForUpdatesAction", QStringLiteral("Check for Updates…"), std::nullopt,
        [this] { return bool(hooks_.checkForUpdates); }, [this] { hooks_.checkForUpdates(); });
    help_->addSeparator();
    QAction* about = add(
        help_, "aboutAction", QStringLiteral("About ") + Brand::appName(), std::nullopt,
        [this] { return bool(hooks_.showAbout); }, [this] { hooks_.showAbout(); });
    about->setMenuRole(QAction::AboutRole);
}

// Searches only what add recorded, so the entries of Open Recent, Clear Menu included, are not
// found and give null.
QAction* AppMenus::action(const QString& objectName) const
{
    for (const Item& item : items_) {
        if (item.action->objectName() == objectName)
            return item.action;
    }
    return nullptr;
}

void AppMenus::schedule()
{
    refreshSoon_->schedule();
}

bool AppMenus::isSheetShown() const
{
    // The sheet is looked up on each call and may be absent, which counts as not shown.
    const auto* sheet = window_.findChild<SheetHost*>();
    return sheet && sheet->isVisible();
}

bool AppMenus::worksUnderASheet(const QAction* action) const
{
    const QString name = action->objectName();
    for (const char* command : sheetCommands) {
        if (name == QLatin1String(command))
            return true;
    }
    // Every Help item passes, and every Edit item but the rename undo, Settings included. So
    // copyAction passes by its parent, while undoAction and homeAction do not. Passing is not
    // enough by itself: the item's own rule must hold as well, so Stop Scanning still needs a
    // running scan.
    return action->parent() == help_ || (action->parent() == edit_ && name != QLatin1String("undoAction"));
}

bool AppMenus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<SheetHost*>(watched)) {
        // The modifiers must be Alt alone, so Ctrl+Alt+E opens nothing.
        const auto* key = static_cast<QKeyEvent*>(event);
        // An alert over the sheet keeps the keyboard to itself.
        if (key->modifiers() == Qt::AltModifier && QApplication::activeModalWidget() == watched) {
            const QKeySequence pressed(key->keyCombination());
            for (QMenu* menu : {file_, edit_, view_, names_, help_}) {
                // Alt+E equals the mnemonic of "&Edit", so the Edit menu opens. Returning true
                // then keeps the press from the sheet; a letter that matches no menu goes on to it
                // as usual.
                if (QKeySequence::mnemonic(menu->title()) == pressed) {
                    refresh();
                    window_.menuBar()->setActiveAction(menu->menuAction());
                    return true;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppMenus::refresh()
{
    // The list counts walk every result; during a scan they follow only while the View menu is open.
    const bool countsWanted = !scanner_.isScanning() || view_->isVisible();
    const bool underSheet = isSheetShown();
    recent_->menuAction()->setEnabled(!underSheet);
    for (const Item& item : std::as_const(items_)) {
        // The sheet test comes first, so the rule of an item that the sheet blocks is not
        // evaluated at all.
        item.action->setEnabled((!underSheet || worksUnderASheet(item.action)) &&
                                (!item.enabled || item.enabled()));
        // A View title that is skipped keeps its last text. Titles in the other menus are made
        // anew at every refresh, also during a scan, so their functions should stay cheap.
        if (item.title && (countsWanted || item.action->parent() != view_))
            PlainText::setText(item.action, item.title());
    }
}
