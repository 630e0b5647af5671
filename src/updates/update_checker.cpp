/*
 * Runs one update check at a time, from the stored address to the closing alert. check() resolves
 * the address, opens a Fetch and starts a web read or a file read; both lead to bodyArrived() or
 * failed(), and a check that has a Fetch ends in finish(). Callbacks carry the fetch's id and do
 * nothing once it no longer matches. failed() and succeeded() clear that id before they show an
 * alert, while fetch_ itself stays until the alert has closed. After either has returned, fetch_
 * is gone and must not be touched.
 */
#include "updates/update_checker.h"

#include "model/brand.h"
#include "model/shortcuts.h"
#include "model/text.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <mutex>
#include <utility>

#include <zlib.h>

namespace {

// Function-local, so the holder is built on the first call, whichever of the setter and shared()
// comes first. It stays empty until a factory is set.
std::function<UpdateCheckerServices()>& sharedServicesFactory()
{
    static std::function<UpdateCheckerServices()> factory;
    return factory;
}

QString tooLargeText()
{
    return QStringLiteral("The update information is larger than %1 KB.")
        .arg(UpdateChecker::maxManifestBytes / 1024);
}

// Qt's network errors may quote the address, and the address may hold a password.
QString withoutPassword(QString description, const QUrl& url)
{
    if (url.password().isEmpty())
        return description;
    const QString shown = UpdateRules::displayedLocation(url);
    // toString() and toEncoded() can write the same address with different escaping, so each
    // spelling is replaced by the form without the password.
    for (const QString& form : {url.toString(), url.toDisplayString(), QString::fromUtf8(url.toEncoded())})
        description.replace(form, shown);
    // If the password still turns up in the text, the whole text gives way to a general sentence.
    // A very short password may match part of an ordinary word, which ends the same way.
    if (description.contains(url.password()))
        return QStringLiteral("The server could not be reached.");
    return description;
}

QString deadlineText()
{
    // 20'000 / 1000 gives 20. The division drops fractions, so a deadline of 20'500 would be shown
    // as 20 too.
    return QStringLiteral("No answer came within %1 seconds.")
        .arg(UpdateChecker::deadlineMilliseconds / 1000);
}

// The manifest's body as it comes off the connection, held to the cap both as sent and as it inflates.
// A gzip or deflate body is inflated here rather than by Qt, so that a small body that inflates to
// gigabytes is refused after its first few kilobytes.
class ManifestBody
{
public:
    enum class Status { reading, tooLarge, unreadable };

    ManifestBody() = default;
    // The zlib state has one owner: with a copy, two destructors would call inflateEnd on the same
    // state.
    ManifestBody(const ManifestBody&) = delete;
    ManifestBody& operator=(const ManifestBody&) = delete;
    ~ManifestBody()
    {
        if (inflating_)
            inflateEnd(&stream_);
    }

    // From the reply's Content-Encoding; false for a coding that is not read here.
    bool setContentCoding(const QByteArray& contentEncoding)
    {
        // Must run before the first append(), because bytes are stored as they come until
        // inflating_ is set. Case and outer spaces don't matter; a list such as "gzip, br" matches
        // nothing here and gives false.
        const QByteArray coding = contentEncoding.trimmed().toLower();
        if (coding.isEmpty() || coding == "identity")
            return true;
        if (coding != "gzip" && coding != "x-gzip" && coding != "deflate")
            return false;
        // 15 + 32: a gzip or a zlib stream, told apart by its header.
        if (!inflating_ && inflateInit2(&stream_, 15 + 32) == Z_OK)
            inflating_ = true;
        // False here means that zlib could not start, which the caller reports like an unknown
        // coding. A repeated call finds the stream running and doesn't initialize it again.
        return inflating_;
    }

    // Counts a piece before looking at it, so the cap holds for compressed bytes as well. Reading
    // only means that nothing is wrong so far; whether the body is whole is for isComplete() to
    // say.
    Status append(QByteArrayView bytes)
    {
        sentBytes_ += bytes.size();
        if (sentBytes_ > UpdateChecker::maxManifestBytes)
            return Status::tooLarge;
        if (!inflating_) {
            body_ += bytes;
            return Status::reading;
        }
        if (bytes.isEmpty())
            return Status::reading;
        if (streamEnded_)
            return Status::unreadable; // bytes after the end of the compressed stream
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        // The narrowing can't lose anything: the test of sentBytes_ above has already limited the
        // piece to 65,536 bytes.
        stream_.avail_in = uInt(bytes.size());
        char inflated[16 * 1024];
        // Inflates in steps of 16 KB and tests the cap after each one, so body_ never grows beyond
        // 65,536 + 16,384 = 81,920 bytes, however far the input would expand.
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(inflated);
            stream_.avail_out = sizeof inflated;
            const int status = inflate(&stream_, Z_NO_FLUSH);
            body_.append(inflated, qsizetype(sizeof inflated - stream_.avail_out));
            if (body_.size() > UpdateChecker::maxManifestBytes)
                return Status::tooLarge;
            if (status == Z_STREAM_END) {
                streamEnded_ = true;
                return stream_.avail_in == 0 ? Status::reading : Status::unreadable;
            }
            if (status != Z_OK)
                return Status::unreadable;
        } while (stream_.avail_in > 0 || stream_.avail_out == 0);
        return Status::reading;
    }

    // Whether all of the body has come: a compressed one must have reached its end.
    bool isComplete() const { return !inflating_ || streamEnded_; }
    const QByteArray& bytes() const { return body_; }
    // The count before inflating. The next read is sized by it and not by body_, which may be many
    // times larger.
    qint64 sentBytes() const { return sentBytes_; }

private:
    qint64 sentBytes_ = 0;
    QByteArray body_;
    z_stream stream_{};
    bool inflating_ = false;
    bool streamEnded_ = false;
};

} // namespace

// The state of one running check. fetch_ holds it from check() to finish(); an id of 0 marks a
// check whose outcome is settled but whose alert may still be open.
struct UpdateChecker::Fetch
{
    quint64 id = 0;
    bool userInitiated = false;
    QUrl url;
    QPointer<QNetworkReply> reply;
    ManifestBody body;
    platform::TimerHandle deadline;

    // Stops the transfer; its signals no longer reach the checker.
    void stopReply(QObject* receiver)
    {
        if (!reply)
            return;
        // Disconnected first because abort() emits finished() at once. failed() calls this while
        // the id still matches, so the finished handler would otherwise report the cancelled
        // transfer as a second failure.
        QObject::disconnect(reply, nullptr, receiver, nullptr);
        reply->abort();
        // Deletion is deferred, since this can run inside one of the reply's own signal handlers.
        reply->deleteLater();
        reply = nullptr;
    }
};

// All four service pointers must be set: defaults is dereferenced right here, the others later,
// without a test for null. Only the version and the home folder have a fallback when empty.
UpdateChecker::UpdateChecker(UpdateCheckerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
    currentVersion_ = services_.currentVersion.isEmpty() ? Brand::version() : services_.currentVersion;
    // A build that does not state its version counts as version 0.
    if (UpdateRules::versionNumbers(currentVersion_).isEmpty())
        currentVersion_ = QStringLiteral("0");
    homeFolder_ = services_.homeFolder.isEmpty() ? QDir::homePath() : services_.homeFolder;

    platform::UserDefaults& defaults = *services_.defaults;
    defaults.registerDefaults({{UpdateKey::checkAtStartup, true}, {UpdateKey::address, officialAddress()}});
    // Assigned to the member rather than through setAddress(), as a value just read from the store
    // needs no writing back.
    address_ = defaults.text(UpdateKey::address);
    if (address_.isNull())
        address_ = QString(QLatin1String(""));
    checkAtStartup_ = defaults.flag(UpdateKey::checkAtStartup);
    // Written back, so a value that is not a date is removed.
    setLastChecked(defaults.value(UpdateKey::lastChecked).toDate());
}

// Defined here because Fetch is an incomplete type in the header, and unique_ptr needs the whole
// type to delete it.
UpdateChecker::~UpdateChecker()
{
    // network_ is a child object and is deleted only after members such as fetch_ have gone.
    // Stopping the reply now keeps its signals from reaching a half-destroyed checker.
    if (fetch_)
        fetch_->stopReply(this);
}

UpdateChecker& UpdateChecker::shared()
{
    // Built once and never deleted, so no QObject is torn down during static destruction at exit.
    static UpdateChecker* const instance = [] {
        UpdateCheckerServices services;
        if (sharedServicesFactory()) {
            services = sharedServicesFactory()();
        } else {
            services.defaults = std::make_shared<platform::JsonUserDefaults>();
            services.fileSystem = std::make_shared<platform::PosixFileSystem>();
            services.desktop = std::make_shared<platform::GioDesktopServices>();
            services.clock = std::make_shared<platform::SystemClock>();
        }
        return new UpdateChecker(std::move(services));
    }();
    return *instance;
}

void UpdateChecker::setSharedServicesFactory(std::function<UpdateCheckerServices()> factory)
{
    // Has to come before the first shared() call: that call runs the factory once, and a factory
    // set later changes nothing.
    sharedServicesFactory() = std::move(factory);
}

QString UpdateChecker::officialHost()
{
    return QStringLiteral("larkspur-works.example");
}

QString UpdateChecker::officialAddress()
{
    return QStringLiteral("https://") + officialHost() + QStringLiteral("/quillvane/version.json");
}

void UpdateChecker::storeAddress()
{
    services_.defaults->setText(UpdateKey::address, address_);
}

void UpdateChecker::storeCheckAtStartup()
{
    services_.defaults->setFlag(UpdateKey::checkAtStartup, checkAtStartup_);
}

void UpdateChecker::storeLastChecked()
{
    // "Never checked" is kept as a missing key, not as a stored invalid date.
    if (lastChecked_.isValid())
        services_.defaults->setDate(UpdateKey::lastChecked, lastChecked_);
    else
        services_.defaults->remove(UpdateKey::lastChecked);
}

bool UpdateChecker::hasAddress() const
{
    return !Text::trimmed(address_, Text::TrimSet::whitespace).isEmpty();
}

UpdateRules::ManifestLocation UpdateChecker::manifestLocation() const
{
    // Folders are looked up through links: a synced folder is often a link into another place.
    return UpdateRules::manifestLocation(address_, homeFolder_,
                                         [](const QString& path) { return QFileInfo(path).isDir(); });
}

void UpdateChecker::chooseLocation()
{
    platform::OpenPanelRequest request;
    request.message = QStringLiteral("Choose the folder that holds version.json (for example a synced or "
                                     "shared folder), or the file itself.");
    request.prompt = QStringLiteral("Use This");
    request.chooseFolders = true;
    request.chooseFiles = true;
    request.multipleSelection = false;
    request.contentTypes = {QStringLiteral("application/json"), QStringLiteral("inode/directory")};
    // Where the user pointed it last, when that is a folder on this computer; else the home folder.
    request.startFolder = homeFolder_;
    if (const UpdateRules::ManifestLocation location = manifestLocation(); location.isLocal()) {
        // For a folder address the location already ends in version.json, so the parent is what is
        // wanted: "~/Sync" resolves to "~/Sync/version.json" and the panel starts in "~/Sync". If
        // that folder no longer exists, the home folder stays.
        const QFileInfo chosen(location.url->toLocalFile());
        const QString folder = chosen.isDir() ? chosen.filePath() : chosen.path();
        if (QFileInfo(folder).isDir())
            request.startFolder = folder;
    }
    const std::optional<QStringList> chosen = services_.desktop->runOpenPanel(request);
    // A cancelled panel or an empty choice leaves the address as it was. The choice is stored as a
    // plain path, which manifestLocation() reads like a typed one.
    if (chosen && !chosen->isEmpty() && !chosen->first().isEmpty())
        setAddress(chosen->first());
}

void UpdateChecker::checkAtLaunchIfWanted()
{
    // The setting is tested now, not when the timer fires. The address is read again by check(),
    // which ends quietly if it has been cleared in the meantime.
    if (!checkAtStartup_ || !hasAddress())
        return;
    services_.clock->singleShot(launchDelayMilliseconds, this, [this] { check(false); });
}

void UpdateChecker::checkNow()
{
    // check() may open a modal alert before it returns, for a missing or refused address. The zero
    // delay lets the menu or button handler finish first.
    services_.clock->singleShot(0, this, [this] { check(true); });
}

void UpdateChecker::check(bool userInitiated)
{
    // There is a single fetch_, so a second check must not start over it. isChecking_ stays true
    // until the alerts have closed, which also blocks a check started while one is open.
    if (isChecking_)
        return;
    const UpdateRules::ManifestLocation location = manifestLocation();
    // Neither a URL nor a refusal means that the address is blank or a malformed web address. No
    // check has begun yet, so lastChecked and lastResult keep their values and checkFinished is
    // not emitted.
    if (!location.url && !location.refused) {
        if (userInitiated)
            showMissingAddress();
        return;
    }
    setIsChecking(true);
    fetch_ = std::make_unique<Fetch>();
    // Ids start at 1 and only grow, so a late callback of an earlier check can't match a newer
    // one, and 0 stays free for "settled".
    fetch_->id = nextFetchId_++;
    fetch_->userInitiated = userInitiated;
    const quint64 id = fetch_->id;
    // Fails like a check that ran, so the result line and the date are updated. The empty URL
    // makes failed() leave out the "Looked in" lines.
    if (location.refused) {
        fetch_->url = QUrl();
        failed(id, QStringLiteral("Quillvane can look for updates only at an https or http address, or in a "
                                  "file or folder on this computer."));
        return;
    }
    fetch_->url = *location.url;
    // One deadline covers the whole read, from the web or from a file, and is not extended when
    // bytes arrive.
    fetch_->deadline =
        services_.clock->singleShot(deadlineMilliseconds, this, [this, id] { failed(id, deadlineText()); });
    if (location.isLocal())
        startFileRead(*location.url);
    else
        startWebRead(*location.url);
}

void UpdateChecker::startWebRead(const QUrl& url)
{
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // A cached manifest could go on naming the old version after a release, so Qt's cache is
    // neither read nor written, and the request header asks caches along the way to check with the
    // server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Cache-Control", "no-cache");
    // Named here, Qt leaves a compressed body as it is, for ManifestBody to inflate within the cap.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    // The deadline is the checker's own: Qt's transfer timeout would end the check as "Operation canceled".
    QNetworkReply* reply = network_->get(request);
    // Qt stops taking bytes off the connection once this much waits unread, so a reply never holds more
    // than the cap, whatever its framing: a chunked body has no length to refuse it by in advance.
    reply->setReadBufferSize(maxManifestBytes + 1);
    // Set before the handlers are connected, so that a failure in any of them finds the reply to
    // stop.
    fetch_->reply = reply;
    const quint64 id = fetch_->id;

    // Takes what has arrived; false when the check has failed on it.
    const auto takeArrived = [this, id, reply] {
        // Asks for one byte more than the cap leaves. With 65,000 bytes taken, up to 537 are read;
        // if all of them come, the total is 65,537 and append() answers tooLarge. A body of
        // exactly 65,536 bytes passes.
        const ManifestBody::Status status =
            fetch_->body.append(reply->read(maxManifestBytes + 1 - fetch_->body.sentBytes()));
        if (status == ManifestBody::Status::reading)
            return true;
        failed(id,
               status == ManifestBody::Status::tooLarge ? tooLargeText() : UpdateRules::wrongFormatText());
        return false;
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, id, reply] {
        if (!fetch_ || fetch_->id != id)
            return;
        // A declared length above the cap ends the check before the body is read. The header may
        // be absent or wrong, so the count in append() still applies.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxManifestBytes)
            failed(id, tooLargeText());
        else if (!fetch_->body.setContentCoding(reply->rawHeader("Content-Encoding")))
            failed(id, QStringLiteral("The server sent the update information in a compressed form that %1 "
                                      "can't read.")
                           .arg(Brand::appName()));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, id, takeArrived] {
        // The result can be ignored: on failure the check has already ended, and nothing here uses
        // fetch_ afterwards.
        if (fetch_ && fetch_->id == id)
            takeArrived();
    });
    connect(reply, &QNetworkReply::finished, this, [this, id, reply, url, takeArrived] {
        if (!fetch_ || fetch_->id != id)
            return;
        // Tested before error(), because Qt reports an answer such as 404 as an error too, and the
        // plain status number is clearer. The status is invalid when no HTTP answer came, for
        // example after a refused connection.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
            failed(id, QStringLiteral("The server answered with error %1.").arg(status.toInt()));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            failed(id, withoutPassword(reply->errorString(), url));
            return;
        }
        // Some bytes may still be waiting when the transfer finishes. On false, failed() has
        // already destroyed the fetch, so the handler must return at once.
        if (!takeArrived())
            return;
        if (reply->bytesAvailable() > 0) {
            failed(id, tooLargeText());
            return;
        }
        // A compressed body cut short can inflate without an error, and only the missing end
        // marker shows it. An uncompressed body counts as complete here.
        if (!fetch_->body.isComplete()) {
            failed(id, UpdateRules::wrongFormatText());
            return;
        }
        // The reply is released before any alert opens, while the body stays in fetch_ for
        // bodyArrived() to read.
        fetch_->stopReply(this);
        bodyArrived(id, fetch_->body.bytes());
    });
}

void UpdateChecker::startFileRead(const QUrl& url)
{
    // Read on a thread of its own: the folder may be on a network or synced drive that is slow to answer.
    // The thread's end orders its write before the read here; the lock shows that to the thread sanitizer,
    // which cannot see into Qt's handing on of the finished signal.
    struct Read
    {
        std::mutex mutex;
        platform::FileContents contents;
    };
    // Shared with the thread, which may outlive both the check and the checker when a drive hangs.
    // The file system service is held in the same way, and the thread's function doesn't use the
    // checker.
    auto read = std::make_shared<Read>();
    std::shared_ptr<platform::FileSystem> fileSystem = services_.fileSystem;
    const QString path = url.toLocalFile();
    QThread* reader = QThread::create([fileSystem, path, read] {
        platform::FileContents contents = fileSystem->readFile(path, maxManifestBytes);
        const std::lock_guard lock(read->mutex);
        read->contents = std::move(contents);
    });
    const quint64 id = fetch_->id;
    // With the checker as context, this runs on its thread and is dropped if the checker has gone.
    // After the deadline the read isn't interrupted; its late result fails the id test.
    connect(reader, &QThread::finished, this, [this, id, read] {
        const platform::FileContents contents = [&read] {
            const std::lock_guard lock(read->mutex);
            return std::move(read->contents);
        }();
        // EFBIG is how a file above the limit is told apart, so that it gets the same text as a
        // web body that is too large.
        if (contents.error.failed())
            failed(id, contents.error.code == EFBIG ? tooLargeText() : contents.error.message);
        else
            bodyArrived(id, contents.bytes);
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

void UpdateChecker::bodyArrived(quint64 fetchId, const QByteArray& body)
{
    if (!fetch_ || fetch_->id != fetchId)
        return;
    // body may refer to bytes inside fetch_, which failed() and succeeded() destroy. It is
    // therefore decoded into values of its own first and not used again.
    const UpdateRules::DecodedManifest decoded = UpdateRules::decodeManifest(body);
    if (!decoded.manifest) {
        failed(fetchId, decoded.error);
        return;
    }
    // Cancelled before succeeded(), whose alert may stay open far longer than the 20 seconds.
    fetch_->deadline.cancel();
    succeeded(*decoded.manifest);
}

void UpdateChecker::failed(quint64 fetchId, const QString& description)
{
    // The first failure wins: a timeout and a network error of the same check can't both be
    // reported.
    if (!fetch_ || fetch_->id != fetchId)
        return;
    fetch_->deadline.cancel();
    fetch_->stopReply(this);
    // Stays in place while the alert is open, so that nothing else of this check can reach us.
    fetch_->id = 0;
    // A failed check counts as a check too, so the date moves on either way.
    setLastChecked(services_.clock->now());
    setLastResult(QStringLiteral("Couldn't check: ") + description);
    if (fetch_->userInitiated) {
        platform::AlertRequest alert;
        alert.message = QStringLiteral("Couldn't check for updates");
        alert.informativeText = description;
        if (fetch_->url.isValid())
            alert.informativeText +=
                QStringLiteral("\n\nLooked in:\n") + UpdateRules::displayedLocation(fetch_->url);
        alert.style = platform::AlertRequest::Style::Warning;
        services_.desktop->runAlert(alert);
    }
    // Comes after the alert, so isChecking stays true for as long as the alert is open.
    finish();
}

void UpdateChecker::succeeded(const UpdateRules::Manifest& manifest)
{
    fetch_->id = 0;
    setLastChecked(services_.clock->now());
    const QString shownVersion = UpdateRules::capped(manifest.version, maxShownVersion);
    // Compares the full version text; the cut one serves only for display.
    if (UpdateRules::isVersionNewer(manifest.version, currentVersion_)) {
        setLastResult(QStringLiteral("Version %1 is available.").arg(shownVersion));
        const QString skipped = services_.defaults->text(UpdateKey::skippedVersion);
        // Skipping silences automatic checks for that one version. The comparison goes by numbers,
        // so a skipped "2.0" also covers "2.0.0", while 2.1 is offered again.
        const bool silenced = !skipped.isEmpty() && UpdateRules::isSameVersion(skipped, manifest.version);
        if (fetch_->userInitiated || !silenced)
            showUpdateAvailable(manifest, fetch_->url);
    } else {
        // Names the running version, not the manifest's: with 2.1 running and 2.0 published, this
        // says 2.1.
        setLastResult(QStringLiteral("Up to date (version %1).").arg(currentVersion_));
        if (fetch_->userInitiated)
            showUpToDate();
    }
    finish();
}

void UpdateChecker::finish()
{
    // Cleared before the signals go out: a slot may start the next check straight away, and a
    // reset after that would destroy the new fetch. The URL and body held in the old one are
    // invalid from here on.
    fetch_.reset();
    setIsChecking(false);
    Q_EMIT checkFinished();
}

void UpdateChecker::showMissingAddress()
{
    platform::AlertRequest alert;
    alert.message = QStringLiteral("Choose where to look for updates");
    alert.informativeText =
        QStringLiteral("Open Settings (%1) ▸ Updates and choose the folder or web address "
                       "that holds version.json.")
            .arg(Shortcuts::text(Shortcuts::Command::settings));
    alert.buttons = {QStringLiteral("Open Settings"), QStringLiteral("Cancel")};
    alert.cancelButton = 1;
    alert.style = platform::AlertRequest::Style::Informational;
    // Button 0 is "Open Settings". Without an opener set, the alert simply closes.
    if (services_.desktop->runAlert(alert) == 0 && openSettings_)
        openSettings_();
}

void UpdateChecker::showUpdateAvailable(const UpdateRules::Manifest& manifest, const QUrl& manifestURL)
{
    platform::AlertRequest alert;
    alert.message = QStringLiteral("Version %1 of %2 is available")
                        .arg(UpdateRules::capped(manifest.version, maxShownVersion), Brand::appName());
    alert.informativeText = QStringLiteral("You have version %1.").arg(currentVersion_);
    const QString notes =
        manifest.notes ? Text::trimmed(*manifest.notes, Text::TrimSet::whitespaceAndNewlines) : QString();
    if (!notes.isEmpty())
        alert.informativeText +=
            QStringLiteral("\n\nWhat's new:\n") + UpdateRules::capped(notes, maxShownNotes);
    alert.buttons = {QStringLiteral("Get the Update"), QStringLiteral("Later"),
                     QStringLiteral("Skip This Version")};
    alert.cancelButton = 1;
    alert.style = platform::AlertRequest::Style::Application;
    // The cases are positions in alert.buttons, so the two must change together. Position 1,
    // "Later", stores nothing, and neither does getting the update: the next check offers the
    // version again.
    switch (services_.desktop->runAlert(alert)) {
    case 0:
        getUpdate(manifest, manifestURL);
        break;
    case 2:
        // Stored uncut, since succeeded() compares it with the manifest's full version.
        services_.defaults->setText(UpdateKey::skippedVersion, manifest.version);
        break;
    default:
        break;
    }
}

void UpdateChecker::showUpToDate()
{
    platform::AlertRequest alert;
    alert.message = QStringLiteral("You're up to date");
    alert.informativeText =
        QStringLiteral("%1 %2 is the newest version.").arg(Brand::appName(), currentVersion_);
    alert.style = platform::AlertRequest::Style::Informational;
    services_.desktop->runAlert(alert);
}

void UpdateChecker::getUpdate(const UpdateRules::Manifest& manifest, const QUrl& manifestURL)
{
    platform::DesktopServices& desktop = *services_.desktop;
    // The choice was made in an alert, so a desktop that has nothing to open the place with says so in one.
    const auto unopened = [&desktop](const QString& message) {
        platform::AlertRequest alert;
        alert.message = message;
        alert.style = platform::AlertRequest::Style::Informational;
        desktop.runAlert(alert);
    };
    const auto openPage = [&](const QUrl& page) {
        if (!desktop.openUrl(page))
            unopened(QStringLiteral("No web browser could open “%1”.").arg(page.toDisplayString()));
    };
    // Gives an https address, a local file or the product's web site, so the branches below cover
    // what can come back.
    const QUrl target = UpdateRules::downloadURL(manifest, manifestURL, Brand::website());
    if (!target.isLocalFile()) {
        openPage(target);
        return;
    }
    // A local download is only ever shown in the file manager, never opened.
    const QString path = target.toLocalFile();
    if (services_.fileSystem->exists(path)) {
        if (!desktop.revealInFileManager({path}))
            unopened(QStringLiteral("No file manager could show “%1”.").arg(path));
        return;
    }
    // The named file is missing, so its folder is shown instead. If the folder is missing too, as
    // with a drive that isn't mounted, the web site opens.
    const QString folder = QFileInfo(path).absolutePath();
    if (!services_.fileSystem->isDirectory(folder))
        openPage(Brand::website());
    else if (!desktop.openFile(folder))
        unopened(QStringLiteral("No file manager could show “%1”.").arg(folder));
}
