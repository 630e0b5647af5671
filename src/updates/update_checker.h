#pragma once

// The update checker: reads the manifest version.json from a web address, a file or a folder, compares
// its version with the running one, tells the result on one line (lastResult) and, depending on who
// started the check, in modal alerts, and lets the user get the update, postpone it or skip that version.
// One shared instance lives from first use to the end of the process; tests make their own on fakes.
// Main thread only.

#include "platform/clock.h"
#include "scanner/published.h"
#include "updates/update_rules.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {
class DesktopServices;
class FileSystem;
class UserDefaults;
} // namespace platform

struct UpdateCheckerServices
{
    std::shared_ptr<platform::UserDefaults> defaults; // the same store as the model's
    std::shared_ptr<platform::FileSystem> fileSystem;
    std::shared_ptr<platform::DesktopServices> desktop; // alerts, the open panel, opening and revealing
    std::shared_ptr<platform::Clock> clock;
    QString currentVersion; // the running version; empty for the build's own
    QString homeFolder;     // what a leading "~" stands for; empty for the user's home folder
};

namespace UpdateKey {
inline constexpr QLatin1StringView address{"updateAddress"};
inline constexpr QLatin1StringView checkAtStartup{"checkUpdatesAtStartup"};
inline constexpr QLatin1StringView lastChecked{"lastUpdateCheck"};
inline constexpr QLatin1StringView skippedVersion{"skippedUpdateVersion"};
} // namespace UpdateKey

class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    using Self = UpdateChecker;
    enum class Property { address, checkAtStartup, lastChecked, lastResult, isChecking };

    // Limits on what the manifest's source can make us do: the body is cut off past maxManifestBytes,
    // and a check that has not ended after deadlineMilliseconds (a server that trickles bytes) is stopped.
    static constexpr qint64 maxManifestBytes = 64 * 1024;
    static constexpr int deadlineMilliseconds = 20'000;
    static constexpr int launchDelayMilliseconds = 2'000;
    // Texts from the manifest are shown cut to these lengths.
    static constexpr qsizetype maxShownVersion = 40;
    static constexpr qsizetype maxShownNotes = 2'000;

    explicit UpdateChecker(UpdateCheckerServices services, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // The application's checker, made on first use from the factory given to setSharedServicesFactory
    // (the application hands in the model's own services, so both share one settings store).
    static UpdateChecker& shared();
    static void setSharedServicesFactory(std::function<UpdateCheckerServices()> factory);

    // The default address, on the product's web site, and its host as shown to the user.
    static QString officialAddress();
    static QString officialHost();

    QV_PUBLISHED(QString, address, setAddress, &Self::storeAddress);
    QV_PUBLISHED(bool, checkAtStartup, setCheckAtStartup, &Self::storeCheckAtStartup) = true;
    // When the last check ended, successful or not; invalid for none.
    QV_PUBLISHED(QDateTime, lastChecked, setLastChecked, &Self::storeLastChecked);
    // "Version 2.0 is available.", "Up to date (version 1.0).", "Couldn't check: …"; this run only.
    QV_PUBLISHED_MODEL(QString, lastResult, setLastResult, nullptr);
    // From the moment a check has its manifest address until it has ended, its alerts included.
    QV_PUBLISHED_MODEL(bool, isChecking, setIsChecking, nullptr) = false;

public:
    QString currentVersion() const { return currentVersion_; }
    bool hasAddress() const;
    UpdateRules::ManifestLocation manifestLocation() const;

    // Lets the user pick the folder or file that holds the manifest; the address becomes its path.
    void chooseLocation();
    // The automatic check, 2 seconds from now, when the user wants it and an address is set.
    void checkAtLaunchIfWanted();
    // A check for the user, started on the next turn of the event loop.
    void checkNow();
    // The check itself; returns at once while the manifest is read, and ends (checkFinished) after any
    // alert it shows has been closed. A check that starts while one runs does nothing.
    void check(bool userInitiated);

    // What "Open Settings" of the missing-address alert runs; the application sets it.
    void setSettingsOpener(std::function<void()> opener) { openSettings_ = std::move(opener); }

Q_SIGNALS:
    void addressChanged();
    void checkAtStartupChanged();
    void lastCheckedChanged();
    void lastResultChanged();
    void isCheckingChanged();
    void changed(UpdateChecker::Property property);
    // A check has ended (isChecking is false again).
    void checkFinished();

private:
    struct Fetch;

    void storeAddress();
    void storeCheckAtStartup();
    void storeLastChecked();

    void startWebRead(const QUrl& url);
    void startFileRead(const QUrl& url);
    void bodyArrived(quint64 fetchId, const QByteArray& body);
    void failed(quint64 fetchId, const QString& description);
    void succeeded(const UpdateRules::Manifest& manifest);
    void finish();

    void showMissingAddress();
    void showUpdateAvailable(const UpdateRules::Manifest& manifest, const QUrl& manifestURL);
    void showUpToDate();
    void getUpdate(const UpdateRules::Manifest& manifest, const QUrl& manifestURL);

    UpdateCheckerServices services_;
    QString currentVersion_;
    QString homeFolder_;
    std::function<void()> openSettings_;
    QNetworkAccessManager* network_ = nullptr;
    std::unique_ptr<Fetch> fetch_;
    quint64 nextFetchId_ = 1;
};
