#pragma once

#include "platform/desktop.h"

#include <QHash>
#include <QList>
#include <QQueue>

namespace platform {

// Records every call and answers from a script. Without a scripted answer, alerts are dismissed (-1),
// panels are cancelled, opens and launches succeed and no default application is known.
class FakeDesktopServices : public DesktopServices
{
public:
    struct Call
    {
        QString operation; // the member function's name, e.g. "openUrl"
        QStringList arguments;
    };

    bool openUrl(const QUrl& url) override;
    std::optional<ApplicationInfo> defaultApplicationForUrl(const QUrl& url) override;
    std::optional<ApplicationInfo> defaultApplicationForContentType(const QString& contentType) override;
    std::optional<ApplicationInfo> defaultApplicationForFile(const QString& path) override;
    std::optional<ApplicationInfo> applicationById(const QString& desktopId) override;
    bool launchApplication(const QString& desktopId, const QStringList& arguments) override;
    bool openFilesWith(const QString& desktopId, const QStringList& paths) override;
    bool openFile(const QString& path) override;
    bool openInTextEditor(const QString& path) override;
    bool revealInFileManager(const QStringList& paths) override;
    void copyToClipboard(const QString& text) override;
    int runAlert(const AlertRequest& request) override;
    std::optional<QStringList> runOpenPanel(const OpenPanelRequest& request) override;
    std::optional<QString> runSavePanel(const SavePanelRequest& request) override;

    // --- script ---
    // The default browser (the application for http and https URLs).
    void setDefaultBrowser(const std::optional<ApplicationInfo>& browser) { browser_ = browser; }
    // The default application for a content type, and the content type of files (by extension).
    void setDefaultApplication(const QString& contentType, const ApplicationInfo& application);
    void setContentTypeForExtension(const QString& extension, const QString& contentType);
    void addApplication(const ApplicationInfo& application)
    {
        applications_.insert(application.desktopId, application);
    }
    void setOperationsSucceed(bool succeed) { succeed_ = succeed; }
    void queueAlertAnswer(int button) { alertAnswers_.enqueue(button); }
    void queueOpenPanelAnswer(const std::optional<QStringList>& paths) { openAnswers_.enqueue(paths); }
    void queueSavePanelAnswer(const std::optional<QString>& path) { saveAnswers_.enqueue(path); }

    // --- record ---
    QList<Call> calls() const { return calls_; }
    QList<Call> calls(const QString& operation) const;
    void clearCalls() { calls_.clear(); }
    QString clipboardText() const { return clipboard_; }
    QList<AlertRequest> alerts() const { return alerts_; }
    QList<OpenPanelRequest> openPanels() const { return openPanels_; }
    QList<SavePanelRequest> savePanels() const { return savePanels_; }

private:
    bool recorded(const QString& operation, const QStringList& arguments);

    std::optional<ApplicationInfo> browser_;
    QHash<QString, ApplicationInfo> defaultApps_;
    QHash<QString, QString> contentTypes_;
    QHash<QString, ApplicationInfo> applications_;
    bool succeed_ = true;
    QQueue<int> alertAnswers_;
    QQueue<std::optional<QStringList>> openAnswers_;
    QQueue<std::optional<QString>> saveAnswers_;

    QList<Call> calls_;
    QString clipboard_;
    QList<AlertRequest> alerts_;
    QList<OpenPanelRequest> openPanels_;
    QList<SavePanelRequest> savePanels_;
};

} // namespace platform
