#include "ui/desktop/widget_desktop_services.h"

#include "ui/common/alert_host.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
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

std::optional<QStringList> WidgetDesktopServices::runOpenPanel(const platform::OpenPanelRequest& request)
{
    // The dialog has no place for a message of its own: a panel without a title shows it as the title.
    QFileDialog dialog(panelParent(), request.title.isEmpty() ? request.message : request.title,
                       request.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (request.chooseFolders) {
        // Qt's dialogs choose either folders or files. A request for both chooses a folder, with the
        // files shown so that the user sees what the folder holds.
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, !request.chooseFiles);
    } else {
        dialog.setFileMode(request.multipleSelection ? QFileDialog::ExistingFiles
                                                     : QFileDialog::ExistingFile);
        if (!request.contentTypes.isEmpty())
            dialog.setMimeTypeFilters(request.contentTypes);
    }
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> WidgetDesktopServices::runSavePanel(const platform::SavePanelRequest& request)
{
    QFileDialog dialog(panelParent(), request.title, request.startFolder);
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
