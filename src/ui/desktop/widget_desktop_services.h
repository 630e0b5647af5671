#pragma once

// The desktop services with their widget side: the clipboard, alerts and the open and save panels. The
// rest (default applications, launching, the file manager) is GIO's, as in the core.

#include "platform/desktop.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class AlertHost;

class WidgetDesktopServices : public platform::GioDesktopServices
{
public:
    WidgetDesktopServices();
    ~WidgetDesktopServices() override;

    // Alerts are shown over this window (the main window), through its alert host so that they wait their
    // turn with the window's own; until it is set, over the active window. Panels open over the active
    // window (the Settings window when they were asked for there), else over this one.
    void setWindow(QWidget* window, AlertHost* alerts = nullptr);

    void copyToClipboard(const QString& text) override;
    int runAlert(const platform::AlertRequest& request) override;
    std::optional<QStringList> runOpenPanel(const platform::OpenPanelRequest& request) override;
    std::optional<QString> runSavePanel(const platform::SavePanelRequest& request) override;

    // The alert host in use; made on the first alert when the window gave none.
    AlertHost* alertHost() const { return windowAlerts_ ? windowAlerts_.data() : ownAlerts_.get(); }

private:
    QWidget* parentWindow() const;
    QWidget* panelParent() const;

    QPointer<QWidget> window_;
    QPointer<AlertHost> windowAlerts_;
    std::unique_ptr<AlertHost> ownAlerts_;
};
