/*
 * Assembles the main window around the scanner and keeps it in step with the scanner's signals. A
 * stacked widget switches between the Home slot and the results page, and the slots can be
 * refilled from outside with other widgets. Sheets, the Trash question and the preview follow
 * flags or values in the model, and closing the Trash question writes its flag back. Column
 * fitting and keyboard focus are put off to the next turn of the event loop and merged there,
 * because one change in the model may set off several signals. In the other direction the model
 * reaches the window through a port of callbacks, which the destructor takes out again.
 */
#include "ui/main/mainwindow.h"
#include "ui/tools/batch_sheet.h"
#include "ui/tools/sheet_sizer.h"

#include "model/brand.h"
#include "model/nametools_display.h"
#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/paint_threads.h"
#include "ui/common/plain_text.h"
#include "ui/common/screen_fit.h"
#include "ui/common/theme.h"
#include "ui/main/bynametable.h"
#include "ui/main/columnfit.h"
#include "ui/main/emptyfolderssheet.h"
#include "ui/main/folderbar.h"
#include "ui/main/homepage.h"
#include "ui/main/resultsarea.h"
#include "ui/main/resulttables.h"
#include "ui/main/scanningsheet.h"
#include "ui/main/statusbar.h"
#include "ui/main/toolbar.h"
#include "ui/panels/detailarea.h"
#include "ui/panels/panel_views.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// A container whose one child can be swapped.
QWidget* slot(QWidget* parent, const QString& name)
{
    // The layout has no margins or spacing, so the child covers the slot completely. fill relies
    // on this layout being there.
    auto* place = new QWidget(parent);
    place->setObjectName(name);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return place;
}

// Replaces whatever the slot holds with the child, which then belongs to the slot. A null child
// just leaves the slot empty.
void fill(QWidget* place, QWidget* child)
{
    QLayout* layout = place->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // The old widget is hidden at once but deleted only later, so a slot can be refilled
            // from within a signal of the very widget that is being replaced.
            old->hide();
            old->deleteLater();
        }
        // takeAt hands the layout item over to the caller, and deleting it does not delete the
        // widget it held.
        delete item;
    }
    if (child) {
        // setParent hides a widget, so it needs the explicit show below to appear in a window that
        // is already open.
        child->setParent(place);
        layout->addWidget(child);
        child->show();
    }
}

// The place of a sheet's maker in sheetContent_. Writing and looking up both go through here, so
// the numbers only have to be distinct and within the array.
int sheetIndex(MainSheet sheet)
{
    switch (sheet) {
    case MainSheet::scanning:
        return 0;
    case MainSheet::renameTools:
        return 1;
    case MainSheet::emptyFolders:
        break;
    }
    return 2;
}

// The Home page until it has its own: the product's name and the way to choose a folder.
QWidget* homePlaceholder(Scanner& scanner, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("homePage"));
    auto* name = new PlainLabel(Brand::appName(), page);
    name->setFont(Theme::font(Theme::TextStyle::largeTitle));
    name->setAlignment(Qt::AlignCenter);
    auto* choose = new QPushButton(Icons::symbol(QStringLiteral("folder")), QString(), page);
    choose->setObjectName(QStringLiteral("chooseFolderButton"));
    PlainText::setText(choose, QStringLiteral("Choose Folder…"));
    // The page is the context of the connection, so the connection ends when fill replaces and
    // deletes this page.
    QObject::connect(choose, &QPushButton::clicked, page, [&scanner] { scanner.chooseFolder(); });
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(name);
    layout->addSpacing(Theme::points(14));
    layout->addWidget(choose, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

} // namespace

// A divider handle that shows its grip (and the resize pointer) only while it can be dragged; otherwise
// it is a plain line.
class DividerHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void changeEvent(QEvent* event) override
    {
        QSplitterHandle::changeEvent(event);
        if (event->type() == QEvent::EnabledChange) {
            // Qt sends this event only when the state really changes, so the pointer follows the
            // setEnabled calls in ResultsRow::apply.
            if (isEnabled())
                setCursor(orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
            else
                setCursor(Qt::ArrowCursor);
        }
    }
    void paintEvent(QPaintEvent* event) override
    {
        if (isEnabled()) {
            QSplitterHandle::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setPen(Theme::color(Theme::Color::separator, palette()));
        // The line is upright and in the middle of the handle, which suits the horizontal splitter
        // of ResultsRow. A handle 5 wide gets it at x = 2.
        const int x = width() / 2;
        painter.drawLine(x, 0, x, height());
    }
};

class DividerSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    // QSplitter calls this for each widget added to it, so the handles are of the right kind from
    // the start.
    QSplitterHandle* createHandle() override { return new DividerHandle(orientation(), this); }
};

// The row beside the folder bar: the results pane and the detail panel. By Name and By Word split it at
// a fixed place worked out from the list's fitted width; All Items lets the user drag the divider.
class ResultsRow : public QWidget
{
public:
    // The splitter takes over both widgets. The stretch factors give extra width to the results
    // while the detail panel keeps its own, and neither side can be dragged shut.
    ResultsRow(QWidget* results, QWidget* detail, QWidget* parent) : QWidget(parent), results_(results)
    {
        detail_ = detail;
        splitter_ = new DividerSplitter(Qt::Horizontal, this);
        splitter_->setChildrenCollapsible(false);
        splitter_->addWidget(results);
        splitter_->addWidget(detail);
        splitter_->setStretchFactor(0, 1);
        splitter_->setStretchFactor(1, 0);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter_);
    }

    // Remembers the fitted width as well as applying it, because resizeEvent has to work out the
    // pane again from the same number.
    void setFixed(int fitted)
    {
        draggable_ = false;
        fitted_ = fitted;
        apply();
    }

    void setDraggable(int idealDetail)
    {
        // Only the change from fixed to draggable places the divider. fit calls this again after
        // every change in the list, and setting the sizes each time would undo the user's
        // dragging.
        const bool entering = !draggable_;
        draggable_ = true;
        // Must come before setSizes: it lifts the fixed minimum and maximum widths, which would
        // otherwise hold the results pane where it was.
        apply();
        if (entering) {
            const int total = std::max(0, width() - splitter_->handleWidth());
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow. With a point equal to a pixel, a total of 1035 and an
            // ideal of 400 give 400 for the detail and 635 for the results; a total of 300 gives
            // 330 and 0.
            const int detail =
                std::clamp(idealDetail, Theme::points(330), std::max(Theme::points(330), total));
            splitter_->setSizes({std::max(0, total - detail), detail});
        }
    }

    bool isDraggable() const { return draggable_; }
    int resultsWidth() const { return results_->width(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // In the fixed mode the pane width depends on the width of the row and is worked out anew.
        // In the draggable mode the splitter shares out the change itself, by the stretch factors.
        if (!draggable_)
            apply();
    }

private:
    void apply()
    {
        // Handle 1 is the one between the two widgets; Qt keeps a handle 0 before the first
        // widget, which is not shown.
        QSplitterHandle* handle = splitter_->handle(1);
        if (draggable_) {
            results_->setMinimumWidth(Theme::points(520));
            results_->setMaximumWidth(QWIDGETSIZE_MAX);
            detail_->setMinimumWidth(Theme::points(330));
            if (handle)
                handle->setEnabled(true);
            return;
        }
        // The pane width comes from the row's present width and the fitted width of the list.
        // Equal minimum and maximum widths then pin the results pane to it.
        const int width = ColumnFit::resultsPaneWidth(this->width(), fitted_);
        results_->setMinimumWidth(width);
        results_->setMaximumWidth(width);
        // Drops the minimum left over from the draggable mode, so that in a narrow row the detail
        // panel gives way and not the fitted list.
        detail_->setMinimumWidth(0);
        if (handle)
            handle->setEnabled(false);
        splitter_->setSizes({width, std::max(0, this->width() - width - splitter_->handleWidth())});
    }

    QSplitter* splitter_ = nullptr;
    QWidget* results_ = nullptr;
    QWidget* detail_ = nullptr;
    bool draggable_ = false;
    int fitted_ = 0;
};

// Builds from the outside in: toolbar, content, sheets, connections, and last the first reading of
// the model. The order matters in places: alerts_ is needed by the results and detail areas,
// buildResultsPage makes the detail slot that setDetailPanel fills, and the connections need
// results_ and sheets_. The closing calls bring the window up to date with a model that may
// already have a folder, results or an open sheet.
MainWindow::MainWindow(Scanner& scanner, Hooks hooks, QWidget* parent)
    : QMainWindow(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("mainWindow"));
    // Before any scan: a paint that had to start the painting threads while a scan begins waits for them.
    PaintThreads::keepPaintThreads();
    setWindowIcon(Icons::applicationIcon());
    ScreenFit::setMinimumWithin(this, designMinimum());
    setAcceptDrops(true);
    alerts_ = new AlertHost(this, this);

    // The toolbar: the filter field at its end; the commands take the place before it.
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("mainToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->toggleViewAction()->setEnabled(false);
    // The window's own menu would list only this toolbar's toggle, nameless and dimmed.
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* spacer = new QWidget(toolBar_);
    // The expanding empty widget takes the spare room of the toolbar and pushes the filter field
    // to its far end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    filter_ = new QLineEdit(toolBar_);
    filter_->setObjectName(QStringLiteral("filterField"));
    filter_->setPlaceholderText(QStringLiteral("Filter results"));
    filter_->setAccessibleName(QStringLiteral("Filter results"));
    filter_->setClearButtonEnabled(true);
    // The field's icon buttons are named by their actions.
    if (auto* clear = filter_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("Clear filter"));
    filter_->addAction(Icons::symbol(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition)
        ->setText(QStringLiteral("Filter results"));
    filter_->setFixedWidth(Theme::points(220));
    QAction* filterPlace = toolBar_->addWidget(filter_);
    toolbarItems_ = new MainToolbar(scanner_, *toolBar_, filterPlace, hooks.openSettings);
    // The field and the model each write to the other only when the texts differ, which ends the
    // round trip after one step and leaves the cursor alone while the user types.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != scanner_.searchText())
            scanner_.setSearchText(text);
    });
    connect(&scanner_, &Scanner::searchTextChanged, this, [this] {
        // Only a change made elsewhere reaches the field; the user's own typing is already in it.
        if (filter_->text() != scanner_.searchText())
            filter_->setText(scanner_.searchText());
    });

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    content_ = new QStackedWidget(central);
    homeSlot_ = slot(content_, QStringLiteral("homeSlot"));
    fill(homeSlot_, homePlaceholder(scanner_, homeSlot_));
    resultsPage_ = buildResultsPage();
    // Goes through the same setter as a later replacement, so the detail slot is always filled in
    // one way.
    setDetailPanel(new DetailArea(scanner_, *alerts_, standardPanelViews()));
    content_->addWidget(homeSlot_);
    content_->addWidget(resultsPage_);
    column->addWidget(content_, 1);
    column->addWidget(Theme::divider(Qt::Horizontal, central));
    statusSlot_ = slot(central, QStringLiteral("statusSlot"));
    fill(statusSlot_, new StatusBar(scanner_, hooks.showHelp, statusSlot_));
    column->addWidget(statusSlot_);
    setCentralWidget(central);

    // Each sheet is tied to a flag of the scanner by a reader and a writer. Its content is looked
    // up when it is asked for, so the makers can be filled in after this.
    sheets_ = new SheetHost(this,
                            sheetFor(
                                MainSheet::scanning, QStringLiteral("Scanning"),
                                [this] { return scanner_.showScanWindow(); },
                                [this](bool shown) { scanner_.setShowScanWindow(shown); }),
                            sheetFor(
                                MainSheet::renameTools, QStringLiteral("Rename Tools"),
                                [this] { return scanner_.showBatchSheet(); },
                                [this](bool shown) { scanner_.setShowBatchSheet(shown); }),
                            sheetFor(
                                MainSheet::emptyFolders, QStringLiteral("Empty Folders"),
                                [this] { return scanner_.showEmptyFolders(); },
                                [this](bool shown) { scanner_.setShowEmptyFolders(shown); }));
    // The makers create a new widget at each call, so a sheet does not carry widget state over
    // from the last time its content was made.
    sheetContent_[sheetIndex(MainSheet::scanning)] = [this] { return new ScanningSheet(scanner_); };
    sheetContent_[sheetIndex(MainSheet::renameTools)] = [this] {
        return new BatchSheet(scanner_, SheetSizer::shared());
    };
    sheetContent_[sheetIndex(MainSheet::emptyFolders)] = [this] { return new EmptyFoldersSheet(scanner_); };
    for (const auto signal : {&Scanner::showScanWindowChanged, &Scanner::showBatchSheetChanged,
                              &Scanner::showEmptyFoldersChanged})
        connect(&scanner_, signal, this, [this] {
            // Noted before refresh, which may take the sheet down. Only the change from shown to
            // not shown gives the keyboard back to the window; if another sheet is visible
            // afterwards, the focus is left to it.
            const bool wasShown = sheets_->isVisible();
            sheets_->refresh();
            if (wasShown && !sheets_->isVisible())
                placeKeyboardFocusSoon();
        });
    // When a scan ends, its rows are there to take the keyboard. The start of a scan moves
    // nothing.
    connect(&scanner_, &Scanner::isScanningChanged, this, [this] {
        if (!scanner_.isScanning())
            placeKeyboardFocusSoon();
    });

    connect(&scanner_, &Scanner::rootChanged, this, &MainWindow::updateTitle);
    for (const auto signal :
         {&Scanner::isScanningChanged, &Scanner::lastScanDateChanged, &Scanner::showHomeChanged})
        connect(&scanner_, signal, this, &MainWindow::updateContent);
    // These changes can alter the width the list needs, and several may come from one action, so
    // they go through scheduleFit and share one fit.
    connect(&scanner_, &Scanner::resultsModeChanged, this, &MainWindow::scheduleFit);
    // Another list (Ctrl+1, Ctrl+2, Ctrl+3, the picker) takes the keyboard, unless it is typing a filter.
    connect(&scanner_, &Scanner::resultsModeChanged, this, [this] {
        if (QApplication::focusWidget() != filter_)
            placeKeyboardFocusSoon();
    });
    connect(&scanner_, &Scanner::issuesChanged, this, &MainWindow::scheduleFit);
    connect(&scanner_, &Scanner::searchTextChanged, this, &MainWindow::scheduleFit);
    // The tables give these signals after measuring their rows, so the fit runs at once with the
    // new widths instead of a turn later.
    connect(results_->byNameTable(), &ByNameTable::rowsRefreshed, this, &MainWindow::fit);
    // Reaches the word tables that exist at this moment; one made later would need a connection of
    // its own.
    for (const WordTable* words : results_->findChildren<WordTable*>())
        connect(words, &WordTable::columnsFitted, this, &MainWindow::fit);
    connect(&scanner_, &Scanner::confirmTrashChanged, this, &MainWindow::confirmTrashChanged);
    connect(&scanner_, &Scanner::quickLookURLChanged, this, &MainWindow::syncPreview);
    // The items offered for preview may change with the selection even when the previewed item
    // does not, so each kind of selection leads to syncPreview, which drops calls that change
    // nothing.
    connect(&scanner_, &Scanner::selectionChanged, this, &MainWindow::syncPreview);
    connect(&scanner_, &Scanner::selectedWordKeyChanged, this, &MainWindow::syncPreview);
    connect(&scanner_, &Scanner::itemSelectionChanged, this, &MainWindow::syncPreview);

    installMainWindowPort();
    updateTitle();
    updateContent();
    fit();
    // The window opens at its minimum size, which was fitted to the screen above.
    resize(minimumSize());
    sheets_->refresh();
    confirmTrashChanged();
}

MainWindow::~MainWindow()
{
    // The model outlives the window; it must not call into a window that has gone.
    scanner_.setMainWindowPort({});
}

QWidget* MainWindow::buildResultsPage()
{
    // Makes the folder bar above and the row of results and detail below it. It sets
    // folderBarSlot_, results_, detailSlot_ and row_, which the rest of the constructor uses; the
    // detail slot is still empty on return.
    auto* page = new QWidget(content_);
    page->setObjectName(QStringLiteral("resultsPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    folderBarSlot_ = slot(page, QStringLiteral("folderBarSlot"));
    fill(folderBarSlot_, new FolderBar(scanner_, folderBarSlot_));
    layout->addWidget(folderBarSlot_);
    layout->addWidget(Theme::divider(Qt::Horizontal, page));
    results_ = new ResultsArea(scanner_, *alerts_, page);
    detailSlot_ = slot(page, QStringLiteral("detailSlot"));
    row_ = new ResultsRow(results_, detailSlot_, page);
    layout->addWidget(row_, 1);
    return page;
}

SheetHost::Sheet MainWindow::sheetFor(MainSheet sheet, QString title, std::function<bool()> isShown,
                                      std::function<void(bool)> setShown)
{
    // The lambda keeps the index and not the maker, so a maker set later through setSheetContent
    // is the one that is used. An empty maker gives no content.
    const int index = sheetIndex(sheet);
    return SheetHost::Sheet{
        std::move(title), std::move(isShown), std::move(setShown),
        [this, index]() -> QWidget* { return sheetContent_[index] ? sheetContent_[index]() : nullptr; }};
}

void MainWindow::setHomePage(QWidget* page)
{
    // The old page goes away and may take the focus with it, so the focus is placed anew once the
    // new page is in.
    fill(homeSlot_, page);
    placeKeyboardFocusSoon();
}

void MainWindow::setFolderBar(QWidget* bar)
{
    fill(folderBarSlot_, bar);
}

void MainWindow::setDetailPanel(QWidget* panel)
{
    fill(detailSlot_, panel);
}

void MainWindow::setStatusBarWidget(QWidget* statusBar)
{
    fill(statusSlot_, statusBar);
}

void MainWindow::setSheetContent(MainSheet sheet, std::function<QWidget*()> makeContent)
{
    // Takes effect the next time the sheet asks for its content; a sheet that is already open
    // keeps what it has.
    sheetContent_[sheetIndex(sheet)] = std::move(makeContent);
}

void MainWindow::setPreview(std::unique_ptr<PreviewHost> preview)
{
    // Replaces and destroys the former preview host. What was shown is forgotten, or syncPreview
    // could take the new host to be up to date already; an item the model is previewing therefore
    // appears in it at once. A null host turns previews off.
    preview_ = std::move(preview);
    previewedURL_.reset();
    previewedItems_.clear();
    syncPreview();
}

bool MainWindow::isShowingHome() const
{
    return content_->currentWidget() == homeSlot_;
}

int MainWindow::resultsPaneWidth() const
{
    return row_->resultsWidth();
}

bool MainWindow::isSplitDraggable() const
{
    // True in the All Items mode, after fit has run for it.
    return row_->isDraggable();
}

QSize MainWindow::designMinimum()
{
    return {Theme::points(1040), Theme::points(640)};
}

QString MainWindow::titleFor(const std::optional<QUrl>& root)
{
    if (!root)
        return Brand::appName() + QStringLiteral(" — No folder chosen");
    // "[*]" in a window title is Qt's placeholder for the modified mark; doubled, it shows as typed.
    QString folder = lastPathComponent(*root);
    // A folder called "a[*]b" is passed to Qt as "a[*][*]b" and appears in the title as "a[*]b"
    // again.
    folder.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    // A title is one line: a line end or other control character in the name shows as its symbol.
    return Brand::appName() + QStringLiteral(" — ") + NameTools::oneLine(folder);
}

void MainWindow::updateTitle()
{
    setWindowTitle(titleFor(scanner_.root()));
}

void MainWindow::updateContent()
{
    // Home shows when it is asked for, and also whenever there are no results, whatever showHome
    // says.
    const bool home = !scanner_.hasResults() || scanner_.showHome();
    QWidget* wanted = home ? homeSlot_ : resultsPage_;
    // Several signals lead here. Without this return each of them would move the keyboard focus
    // although the page has not changed.
    if (content_->currentWidget() == wanted)
        return;
    content_->setCurrentWidget(wanted);
    placeKeyboardFocusSoon();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Once framed, the window's frame is known: the minimum gives way to the screen by that much.
    ScreenFit::setMinimumWithin(this, designMinimum());
    // The first field in the focus chain is the filter, where Space and Delete would only type.
    if (!std::exchange(shownOnce_, true))
        placeKeyboardFocusSoon();
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // The panels make their controls as they are needed, and each new one joins the end of the chain:
    // the status bar's controls are moved back behind them, so that Tab reaches them last, as drawn.
    QList<QWidget*> last;
    // The focus chain is a ring through the window, so the walk ends when it comes back to the
    // window. It collects the status bar's controls in the order they have now.
    for (QWidget* widget = nextInFocusChain(); widget && widget != this;
         widget = widget->nextInFocusChain()) {
        if (statusSlot_->isAncestorOf(widget) && widget->focusPolicy() != Qt::NoFocus)
            last.append(widget);
    }
    // Qt orders only widgets that take the focus.
    QWidget* end = previousInFocusChain();
    // Walks back from the end of the chain to the last control that takes the focus and is not in
    // the status bar; the status controls are to follow that one.
    while (end != this && (last.contains(end) || end->focusPolicy() == Qt::NoFocus))
        end = end->previousInFocusChain();
    // Reorders only when the status controls do not follow already. From filter, A, B, panel, with
    // A and B in the status bar, end is the panel; the loop then links panel to A and A to B,
    // which gives filter, panel, A, B.
    if (!last.isEmpty() && end != this && end->nextInFocusChain() != last.first()) {
        for (QWidget* widget : std::as_const(last)) {
            QWidget::setTabOrder(end, widget);
            end = widget;
        }
    }
    return QMainWindow::focusNextPrevChild(next);
}

void MainWindow::placeKeyboardFocusSoon()
{
    // A turn later: the lists take the rows that came with the change on their own next turn.
    if (std::exchange(focusPending_, true))
        return;
    // With the window as the context, a queued call is dropped if the window is destroyed before
    // it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a request made while the focus is being placed queues a new
            // turn and is not lost.
            focusPending_ = false;
            placeKeyboardFocus();
        },
        Qt::QueuedConnection);
}

bool MainWindow::listHasRows() const
{
    // Rows in the table settle it, filtered or not. An empty table does not, as the checks below
    // show.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(results_->currentTable());
        view && view->model() && view->model()->rowCount() > 0)
        return true;
    // A long list may still be on its way into the table; unfiltered, the model tells.
    if (!scanner_.searchText().isEmpty())
        return false;
    // Reached only with an empty filter: then any items or issues in the model are sure to be
    // meant for the list. With a filter, an empty table may simply mean that nothing matches.
    return scanner_.resultsMode() == ResultsMode::everything ? !scanner_.allItems().isEmpty()
                                                             : !scanner_.issues().isEmpty();
}

void MainWindow::placeKeyboardFocus()
{
    // A window not yet shown cannot take the keyboard, and an open sheet keeps it; closing the
    // sheet asks for the focus again.
    if (!isVisible() || sheets_->isVisible())
        return;
    if (isShowingHome()) {
        // Looks for a real HomePage. Any other widget in the slot, such as the placeholder, keeps
        // the focus as it is.
        auto* home = homeSlot_->findChild<HomePage*>();
        if (!home)
            return;
        // The default button is taken only if it would be visible in this window, since the form
        // it belongs to may be hidden.
        if (QPushButton* button = home->defaultButton(); button && button->isVisibleTo(this)) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Without one, the page's first control.
        for (QWidget* next = home->nextInFocusChain(); next && next != home;
             next = next->nextInFocusChain()) {
            // Goes once round the chain from the page and takes the first control inside it that
            // is visible, enabled and reachable with Tab. A page without such a control leaves the
            // focus alone.
            if (home->isAncestorOf(next) && next->isVisibleTo(this) && next->isEnabled() &&
                (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return;
    }
    QWidget* table = results_->currentTable();
    // An empty list does not take the focus, as the arrow keys would have nothing to move over.
    if (!table || !listHasRows())
        return;
    // With nothing selected the keyboard starts on the first row, wherever the rows that came in
    // during the scan left the cursor.
    if (auto* view = qobject_cast<QAbstractItemView*>(table); view && view->selectionModel() &&
                                                              !view->selectionModel()->hasSelection() &&
                                                              view->model()->rowCount() > 0) {
        const QModelIndex current = view->currentIndex();
        // Keeps the column the cursor was in and changes only the row; without a valid cursor it
        // starts in column 0.
        const QModelIndex first = view->model()->index(0, current.isValid() ? current.column() : 0);
        if (current != first)
            view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    table->setFocus(Qt::OtherFocusReason);
}

void MainWindow::scheduleFit()
{
    // One queued call serves all the requests of a turn.
    if (fitPending_)
        return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A table may have called fit directly in the meantime, which clears the flag; the
            // queued call then has nothing left to do.
            if (fitPending_)
                fit();
        },
        Qt::QueuedConnection);
}

void MainWindow::fit()
{
    // Cleared on each run, queued or direct, so that the next change can schedule again. The rest
    // hands the row the width that belongs to the current results mode.
    fitPending_ = false;
    switch (scanner_.resultsMode()) {
    case ResultsMode::byName:
        // The table has just measured its rows; the list is its two columns and 24 points.
        row_->setFixed(results_->byNameTable()->nameColumnMinimum() + ColumnFit::deleteWidth() +
                       Theme::points(24));
        break;
    case ResultsMode::byWord:
        // The table has measured its rows (a suggestion found after the scan may have widened them).
        if (const auto* words = results_->findChild<WordTable*>())
            row_->setFixed(words->listWidth());
        else
            row_->setFixed(ColumnFit::byWordListWidth(scanner_.visibleWordGroups()));
        break;
    case ResultsMode::everything:
        // May run on every change of the list: setDraggable uses this width only when the mode is
        // entered.
        row_->setDraggable(ColumnFit::detailPanelWidth());
        break;
    }
}

// Builds the question without showing it. The title counts everything marked, while the list in
// the message comes from markedURLs, so the two numbers need not agree.
Alert MainWindow::trashAlert(Scanner& scanner)
{
    const qsizetype count = scanner.markedForTrash().size();
    QStringList lines;
    const QList<QUrl> existing = scanner.markedURLs();
    // Names at most eight items, each reduced to one line so that a line break in a name cannot
    // look like another entry. Ten items give eight lines and "…and 2 more".
    for (qsizetype i = 0; i < std::min<qsizetype>(existing.size(), 8); ++i)
        lines << QStringLiteral("• ") + NameTools::oneLine(lastPathComponent(existing[i]));
    QString message = lines.join(QLatin1Char('\n'));
    if (existing.size() > 8)
        message += QStringLiteral("\n…and %1 more").arg(existing.size() - 8);
    // The blank line separates the names from the explanation; without names the message starts
    // with the explanation.
    if (!message.isEmpty())
        message += QStringLiteral("\n\n");
    message += QStringLiteral("You can put them back with Undo (%1), or from the Trash in the file manager. "
                              "Folders go to the Trash with everything inside them.")
                   .arg(Shortcuts::text(Shortcuts::Command::undo));

    Alert alert;
    alert.style = AlertStyle::warning;
    alert.title = QStringLiteral("Move %1 %2 to the Trash?")
                      .arg(count)
                      .arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    alert.message = message;
    // The alert can stay open for any length of time, so the button holds a guarded pointer and
    // does nothing if the scanner has gone.
    const QPointer<Scanner> model(&scanner);
    alert.buttons.push_back({QStringLiteral("Move to Trash"), AlertButtonRole::destructive, [model] {
                                 if (model)
                                     model->trashMarked();
                             }});
    alert.buttons.push_back({QStringLiteral("Cancel"), AlertButtonRole::cancel, {}});
    return alert;
}

// Keeps the alert in step with the model's flag. A nonzero trashTicket_ means that the alert is
// open: the flag going off closes it, and the flag coming on opens one unless it is open already.
void MainWindow::confirmTrashChanged()
{
    if (!scanner_.confirmTrash()) {
        if (trashTicket_)
            alerts_->close(trashTicket_);
        return;
    }
    if (trashTicket_)
        return;
    Alert alert = trashAlert(scanner_);
    alert.onClose = [self = QPointer<MainWindow>(this)] {
        if (!self)
            return;
        // The ticket is cleared before the flag. Setting the flag can signal straight back into
        // confirmTrashChanged, which would otherwise try to close an alert that is already
        // closing.
        self->trashTicket_ = 0;
        if (self->scanner_.confirmTrash())
            self->scanner_.setConfirmTrash(false);
    };
    trashTicket_ = alerts_->show(std::move(alert));
}

void MainWindow::syncPreview()
{
    if (!preview_)
        return;
    // The model's URL decides: none closes the preview and forgets what it showed, one shows it
    // with the items around it.
    const std::optional<QUrl>& url = scanner_.quickLookURL();
    if (!url) {
        previewedURL_.reset();
        previewedItems_.clear();
        if (preview_->isPreviewShown())
            preview_->closePreview();
        return;
    }
    const QList<QUrl> items = scanner_.quickLookItems();
    // Skips the call when the same item and neighbours are already on screen. If the preview is no
    // longer shown, it is brought up again even for an unchanged item.
    if (previewedURL_ == url && previewedItems_ == items && preview_->isPreviewShown())
        return;
    previewedURL_ = url;
    previewedItems_ = items;
    preview_->showItem(*url, items);
}

void MainWindow::installMainWindowPort()
{
    // The callbacks through which the scanner asks things of this window. Those that use the
    // window hold a guarded pointer, so a copy called after the window has gone does nothing
    // harmful.
    MainWindowPort port;
    port.isApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    port.focusResultsTable = [self = QPointer<MainWindow>(this)] {
        // On the Home page the results table is out of sight, so the request is dropped and the
        // focus stays on the page.
        if (!self || !self->isVisible() || self->isShowingHome())
            return;
        if (QWidget* table = self->results_->currentTable(); table && table->isVisible())
            table->setFocus(Qt::OtherFocusReason);
    };
    port.bringMainWindowToFront = [self = QPointer<MainWindow>(this)] {
        // The result tells the caller whether there was a window to bring forward; a hidden or
        // destroyed one answers false.
        if (!self || !self->isVisible())
            return false;
        // A minimized window has to be restored first, since raising alone does not bring it back
        // on screen.
        if (self->isMinimized())
            self->showNormal();
        self->raise();
        self->activateWindow();
        return true;
    };
    scanner_.setMainWindowPort(std::move(port));
}

std::optional<QUrl> MainWindow::dropTarget(const QMimeData* data)
{
    // Returns the dropped item as a local file URL, or nothing if the drag has no URLs or the
    // first is not a local path. Only the first URL counts; the others are ignored.
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile() || urls.first().toLocalFile().isEmpty())
        return std::nullopt;
    // Built again from the path alone, so that a query or fragment in the dropped URL does not
    // reach the model.
    return QUrl::fromLocalFile(urls.first().toLocalFile());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting here is what makes Qt send the later move and drop events to the window.
    if (dropTarget(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    // Checked again on each move, with the same test as on entry, so the pointer shows throughout
    // whether a drop would be taken.
    if (dropTarget(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QUrl> target = dropTarget(event->mimeData());
    if (!target) {
        event->ignore();
        return;
    }
    // Only the root is set. The title and the pages then follow through the scanner's signals, as
    // with a folder chosen in any other way.
    scanner_.setRoot(*target);
    event->acceptProposedAction();
}
