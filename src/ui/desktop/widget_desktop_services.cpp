#include "ui/desktop/widget_desktop_services.h"

#include "model/brand.h"
#include "ui/common/alert_host.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMimeDatabase>

namespace {

// The window itself, or one of its sheets, alerts and panels.
bool isWithin(const QWidget* widget, const QWidget* window)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget == window)
            return true;
    }
    return false;
}

} // namespace

WidgetDesktopServices::WidgetDesktopServices() = default;

WidgetDesktopServices::~WidgetDesktopServices() = default;

void WidgetDesktopServices::setWindow(QWidget* window, AlertHost* alerts)
{
    window_ = window;
    windowAlerts_ = alerts;
    if (ownAlerts_ && !ownAlerts_->isShowing())
        ownAlerts_.reset();
}

QWidget* WidgetDesktopServices::parentWindow() const
{
    if (window_)
        return window_;
    return QApplication::activeWindow();
}

QWidget* WidgetDesktopServices::panelParent() const
{
    // A panel asked for from the Settings window opens over it, not over the main window behind it.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return parentWindow();
}

void WidgetDesktopServices::copyToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

int WidgetDesktopServices::runAlert(const platform::AlertRequest& request)
{
    // An alert asked for from a window of its own (Check Now in Settings) comes up over that window, not
    // over the main window behind it.
    if (QWidget* active = QApplication::activeWindow(); active && window_ && !isWithin(active, window_)) {
        AlertHost over(active);
        return over.run(alertFrom(request));
    }
    if (windowAlerts_)
        return windowAlerts_->run(alertFrom(request));
    if (!ownAlerts_)
        ownAlerts_ = std::make_unique<AlertHost>(parentWindow());
    return ownAlerts_->run(alertFrom(request));
}

namespace {

// Qt's dialogs choose either folders or files. This one, asked for both, chooses a folder and also takes a
// file picked in it.
class FolderOrFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    bool takesFiles = false;
    QString chosenFile;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (takesFiles && !files.isEmpty() && QFileInfo(files.first()).isFile()) {
            chosenFile = files.first();
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

// The dialog's file type choices, one for each content type.
QStringList nameFilters(const QStringList& contentTypes)
{
    const QMimeDatabase database;
    QStringList filters;
    for (const QString& type : contentTypes) {
        if (type == platform::anyFileType) {
            filters << QStringLiteral("All files (*)");
        } else if (type == platform::anyTextType) {
            // Every kind of text: the types the MIME database derives from plain text.
            QStringList globs;
            for (const QMimeType& mime : database.allMimeTypes()) {
                if (mime.inherits(QStringLiteral("text/plain")))
                    globs << mime.globPatterns();
            }
            globs.removeDuplicates();
            if (!globs.isEmpty())
                filters << QStringLiteral("All text files (%1)").arg(globs.join(QLatin1Char(' ')));
        } else if (const QMimeType mime = database.mimeTypeForName(type);
                   mime.isValid() && !mime.globPatterns().isEmpty()) {
            filters << mime.filterString();
        }
    }
    return filters;
}

// A panel given no folder would open in the working folder the program was started from.
QString startFolder(const QString& asked)
{
    return asked.isEmpty() ? QDir::homePath() : asked;
}

} // namespace

std::optional<QStringList> WidgetDesktopServices::runOpenPanel(const platform::OpenPanelRequest& request)
{
    // The message goes in the panel, where it wraps; a title bar would cut a long one in the middle.
    FolderOrFileDialog dialog(panelParent(), request.title.isEmpty() ? Brand::appName() : request.title,
                              startFolder(request.startFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const bool folderOrFile = request.chooseFolders && request.chooseFiles;
    // The message and the choice of either kind need Qt's own dialog: a desktop's dialog has no place for
    // a message and chooses one kind only.
    if (folderOrFile || !request.message.isEmpty())
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The file types by their names: a type's patterns can be hundreds ("All text files").
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (request.chooseFolders) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, !request.chooseFiles);
        dialog.takesFiles = folderOrFile;
    } else {
        dialog.setFileMode(request.multipleSelection ? QFileDialog::ExistingFiles
                                                     : QFileDialog::ExistingFile);
    }
    if (request.chooseFiles) {
        if (const QStringList filters = nameFilters(request.contentTypes); !filters.isEmpty())
            dialog.setNameFilters(filters);
    }
    if (!request.message.isEmpty()) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* message = new QLabel(request.message, &dialog);
            message->setObjectName(QStringLiteral("panelMessage"));
            message->setTextFormat(Qt::PlainText);
            message->setWordWrap(true);
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (!dialog.chosenFile.isEmpty())
        return QStringList{dialog.chosenFile};
    if (dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> WidgetDesktopServices::runSavePanel(const platform::SavePanelRequest& request)
{
    QFileDialog dialog(panelParent(), request.title, startFolder(request.startFolder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.contentTypes.isEmpty()) {
        dialog.setMimeTypeFilters(request.contentTypes);
        dialog.setDefaultSuffix(
            QMimeDatabase().mimeTypeForName(request.contentTypes.first()).preferredSuffix());
    }
    if (!request.canCreateFolders)
        dialog.setOption(QFileDialog::ReadOnly);
    // The panel asks before an existing file is replaced (QFileDialog's default, kept on purpose).
    dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
