#pragma once

// The main window: the frame into which every view of the results and the detail panel is placed.
// From top to bottom one column: the content (the Home page, or the folder bar above the results and
// the detail panel), a divider and the status line. Around it: the title ("Quillvane", or
// "Quillvane — <folder>"), the toolbar with the filter field, the one sheet slot, the confirmation of
// moving marked items to the Trash, the preview of the selected item, and folders dropped on the window.
//
// The window holds no model data: every decision reads the model, every control is bound to it or calls
// it. Its title always begins with the product name; the application knows the window by its pointer.

#include "ui/common/alert_host.h"
#include "ui/common/sheet_host.h"
#include "ui/main/previewhost.h"

#include <QList>
#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QMimeData;
class QStackedWidget;
class QToolBar;
class MainToolbar;
class ElidedLabel;
class ResultsArea;
class ResultsRow;
class Scanner;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // What the window's own buttons open that lives outside it; a button whose hook is empty is dimmed.
    struct Hooks
    {
        std::function<void()> showHelp;
        std::function<void()> openSettings;
    };
    explicit MainWindow(Scanner& scanner, Hooks hooks = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    Scanner& scanner() const { return scanner_; }
    AlertHost& alertHost() const { return *alerts_; }
    SheetHost* sheetHost() const { return sheets_; }
    ResultsArea* resultsArea() const { return results_; }
    QToolBar* mainToolBar() const { return toolBar_; }
    QLineEdit* filterField() const { return filter_; }
    MainToolbar* toolbarItems() const { return toolbarItems_; }

    // The places of pieces that other parts of the window fill in. Each takes ownership of the widget
    // and replaces what was there.
    void setHomePage(QWidget* page);
    void setFolderBar(QWidget* bar);
    void setDetailPanel(QWidget* panel);
    void setStatusBarWidget(QWidget* statusBar);
    // What a sheet shows; called each time the sheet opens.
    void setSheetContent(MainSheet sheet, std::function<QWidget*()> makeContent);
    // The preview of the selected item; the window drives it from `quickLookURL`.
    void setPreview(std::unique_ptr<PreviewHost> preview);
    PreviewHost* preview() const { return preview_.get(); }

    // What the window shows now.
    bool isShowingHome() const;
    int resultsPaneWidth() const;
    bool isSplitDraggable() const;

    // "Quillvane", or "Quillvane — <folder>" with the folder's name shown as it is.
    static QString titleFor(const std::optional<QUrl>& root);
    // The confirmation of moving the marked items to the Trash.
    static Alert trashAlert(Scanner& scanner);
    // The item a drop opens: the first URL, when it names a local item; none otherwise.
    static std::optional<QUrl> dropTarget(const QMimeData* data);
    // The window's minimum size where the screen has room for it (it gives way on a smaller screen).
    static QSize designMinimum();

    // Where the keyboard starts: the result list when it has rows, Home's default button when Home shows.
    // Done after launch, after a scan, when the content changes and when a sheet closes.
    void placeKeyboardFocus();

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildResultsPage();
    SheetHost::Sheet sheetFor(MainSheet sheet, QString title, std::function<bool()> isShown,
                              std::function<void(bool)> setShown);
    void updateTitle();
    void updateContent();
    void scheduleFit();
    void fit();
    void confirmTrashChanged();
    void syncPreview();
    void installMainWindowPort();
    void placeKeyboardFocusSoon();
    bool listHasRows() const;

    Scanner& scanner_;
    AlertHost* alerts_ = nullptr;
    SheetHost* sheets_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    MainToolbar* toolbarItems_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* homeSlot_ = nullptr;
    QWidget* resultsPage_ = nullptr;
    QWidget* folderBarSlot_ = nullptr;
    ResultsRow* row_ = nullptr;
    ResultsArea* results_ = nullptr;
    QWidget* detailSlot_ = nullptr;
    QWidget* statusSlot_ = nullptr;
    std::function<QWidget*()> sheetContent_[3];
    std::unique_ptr<PreviewHost> preview_;
    std::optional<QUrl> previewedURL_;
    QList<QUrl> previewedItems_;
    AlertHost::Ticket trashTicket_ = 0;
    bool fitPending_ = false;
    bool focusPending_ = false;
    bool shownOnce_ = false;
};
