#include "ui/settings/settings_window.h"

#include "model/brand.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/settings/general_settings.h"
#include "ui/settings/wordlist_settings.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

SettingsWindow::Edition& edition()
{
    static SettingsWindow::Edition parts;
    return parts;
}

QPointer<SettingsWindow>& openWindow()
{
    static QPointer<SettingsWindow> window;
    return window;
}

} // namespace

void SettingsWindow::setEdition(Edition parts)
{
    edition() = std::move(parts);
}

SettingsWindow* SettingsWindow::current()
{
    return openWindow();
}

SettingsWindow* SettingsWindow::open(Scanner& scanner)
{
    QPointer<SettingsWindow>& window = openWindow();
    if (!window) {
        window = new SettingsWindow(scanner);
        window->setAttribute(Qt::WA_DeleteOnClose); // the views exist only while the window is open
    }
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

SettingsWindow::SettingsWindow(Scanner& scanner, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(Brand::appName() + QStringLiteral(" Settings"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    tabs_->setAccessibleName(QStringLiteral("Settings"));
    tabs_->setDocumentMode(true);
    tabs_->setFixedSize(600, 520);
    layout->addWidget(tabs_, 0, Qt::AlignCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const Edition& parts = edition();
    tabs_->addTab(new GeneralSettings(scanner, parts.startupToggles, tabs_),
                  Icons::symbol(QStringLiteral("gearshape")), QStringLiteral("General"));
    tabs_->addTab(new WordListSettings(scanner, tabs_), Icons::symbol(QStringLiteral("text.book.closed")),
                  QStringLiteral("My Word List"));
    // The third tab is the update checker's own (see setEdition()).
    if (parts.settingsTab) {
        if (QWidget* updates = parts.settingsTab())
            tabs_->addTab(updates, Icons::symbol(parts.tabSymbol), parts.tabTitle);
    }
    // Ctrl+W is the menu bar's Close Window, which works in every window: a shortcut of this window's
    // own for the same key would make it ambiguous here, and Qt would then run neither.
}
