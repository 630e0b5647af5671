#pragma once

// The main window's one sheet: a window-modal dialog that shows the sheet its three flags ask for, in a
// fixed priority, and clears all three when it is dismissed. The flags and the contents come in as
// functions, so the host knows nothing of the model.

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

enum class MainSheet {
    scanning,
    renameTools,
    emptyFolders,
};

QString rawValue(MainSheet sheet);
// Exactly "scanning", "renameTools" or "emptyFolders"; none for any other text.
std::optional<MainSheet> mainSheetFromRawValue(const QString& raw);

class SheetHost : public QDialog
{
    Q_OBJECT
public:
    struct Sheet
    {
        // The title of the sheet's window.
        QString title;
        std::function<bool()> isShown;
        std::function<void(bool)> setShown;
        // Builds a fresh content widget each time the sheet opens; the host owns it.
        std::function<QWidget*()> makeContent;
    };

    // In priority order: the Scanning sheet, the Rename Tools sheet, the empty-folders sheet.
    SheetHost(QWidget* window, Sheet scanning, Sheet renameTools, Sheet emptyFolders);

    // The sheet the flags ask for now.
    std::optional<MainSheet> wanted() const;
    // The sheet on screen.
    std::optional<MainSheet> shown() const { return shown_; }
    QWidget* content() const { return content_; }

    // Marks a content button as the one Escape (and closing the window) presses, or that Return presses.
    static void markCancelButton(QAbstractButton* button);
    static void markDefaultButton(QPushButton* button);

public Q_SLOTS:
    // Shows, swaps or hides the sheet to match the flags. Call it whenever one of them changes.
    void refresh();
    // Clears all three flags, which takes the sheet away.
    void dismiss();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    const Sheet& sheet(MainSheet which) const;
    void pressCancel();
    void replaceContent(std::optional<MainSheet> which);

    QPointer<QWidget> window_;
    Sheet scanning_;
    Sheet renameTools_;
    Sheet emptyFolders_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> content_;
    std::optional<MainSheet> shown_;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
};
