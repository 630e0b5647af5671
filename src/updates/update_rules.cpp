/*
 * Holds the decisions of an update check as functions without state: where the manifest is, what
 * it says, which version is newer and where the download may lead. The address text becomes a
 * manifest URL, the bytes read from there become a Manifest, and its version and download entry
 * are then judged. Nothing here reads a file or the network; the one question about the disk,
 * whether a path is a folder, goes to a function passed in by the caller.
 */
#include "updates/update_rules.h"

#include "model/text.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace UpdateRules {
namespace {

const QString manifestName = QStringLiteral("version.json");

// A string, null or absent under `key`; false for any other kind of value.
bool optionalText(const QJsonObject& object, const QString& key, std::optional<QString>& out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// A file URL on this machine with its host dropped: "file://localhost/x" names the local "/x", while
// QUrl reads any host, localhost too, as a share on another machine.
QUrl withoutLocalHost(QUrl url)
{
    if (url.isLocalFile() && url.host() == QLatin1String("localhost"))
        url.setHost(QString());
    return url;
}

// The URL with "version.json" as a further path component.
QUrl withManifestName(QUrl url)
{
    // Read and set in encoded form, so that a "%2F" inside a folder name doesn't turn into a
    // separator. A query after the path is kept.
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + manifestName, QUrl::TolerantMode);
    return url;
}

// Expects text already in lower case. A drive-style path such as "c:/x" matches as well and is
// refused as another scheme.
bool hasSchemePrefix(const QString& lowerText)
{
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*:"));
    return scheme.match(lowerText).hasMatch();
}

} // namespace

QString wrongFormatText()
{
    return QStringLiteral("The update information isn’t in the correct format.");
}

DecodedManifest decodeManifest(const QByteArray& body)
{
    const QString wrongFormat = wrongFormatText();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, wrongFormat};
    const QJsonObject object = document.object();
    // A missing or null version gets a message of its own, while a number such as 2.0 without
    // quotes is a format error. An empty string is accepted and later compares as version 0.
    const QJsonValue version = object.value(QStringLiteral("version"));
    if (version.isUndefined() || version.isNull())
        return {std::nullopt, QStringLiteral("The update information doesn’t name a version.")};
    Manifest manifest;
    if (!version.isString() || !optionalText(object, QStringLiteral("notes"), manifest.notes) ||
        !optionalText(object, QStringLiteral("download"), manifest.download))
        return {std::nullopt, wrongFormat};
    manifest.version = version.toString();
    return {std::move(manifest), {}};
}

// Has three outcomes: a URL to read; nothing at all, for a blank or malformed web address; or
// refused, for text that can't be used as a place. The caller asks for an address in the second
// case and reports a failure in the third.
ManifestLocation manifestLocation(const QString& address, const QString& homeFolder,
                                  const std::function<bool(const QString&)>& isFolder)
{
    const QString text = Text::trimmed(address, Text::TrimSet::whitespaceAndNewlines);
    if (text.isEmpty())
        return {};
    const QString lower = text.toLower();

    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return {};
        // A name ending in ".json", in any case, is the manifest itself; anything else is taken as
        // a folder, so "/updates" becomes "/updates/version.json". The test for a dot is needed
        // because section() returns the whole name when there is none, and a folder called "json"
        // would pass for a file.
        if (url.fileName().section(QLatin1Char('.'), -1).toLower() == QLatin1String("json") &&
            url.fileName().contains(QLatin1Char('.')))
            return {url, false};
        return {withManifestName(url), false};
    }

    QString path;
    if (lower.startsWith(QLatin1String("file://"))) {
        const QUrl url(text, QUrl::StrictMode);
        // A file URL on another machine is not a local file.
        if (!url.isValid() || !url.isLocalFile() ||
            !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            return {std::nullopt, true};
        path = withoutLocalHost(url).toLocalFile();
    } else if (hasSchemePrefix(lower)) {
        // Another scheme, or a slip such as "http:/…": never a path.
        return {std::nullopt, true};
    } else {
        path = text;
        // With the home folder "/home/me", "~/Sync" becomes "/home/me/Sync". "~other" isn't
        // expanded and is refused below as a relative path.
        if (path == QLatin1String("~"))
            path = homeFolder;
        else if (path.startsWith(QLatin1String("~/")))
            path = homeFolder + path.mid(1);
    }
    // A relative path would depend on the process's working directory, so it is refused.
    if (!QDir::isAbsolutePath(path))
        return {std::nullopt, true};
    // A path that isn't a folder is taken as the manifest file, whether or not it exists; a
    // missing one shows up when it is read.
    if (isFolder && isFolder(path))
        path = QDir(path).filePath(manifestName);
    return {QUrl::fromLocalFile(path), false};
}

// Collects the runs of numeric characters and treats everything else as a separator: "v2.10 build
// 7" gives 2, 10, 7. Text without a number gives an empty list.
QList<qint64> versionNumbers(const QString& version)
{
    QList<qint64> numbers;
    const auto take = [&numbers](const QString& piece) {
        if (piece.isEmpty())
            return;
        bool plain = std::all_of(piece.begin(), piece.end(),
                                 [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        bool fits = false;
        const qint64 value = plain ? piece.toLongLong(&fits) : 0;
        // A run that holds a numeric character other than 0 to 9, or that overflows 64 bits,
        // counts as 0 but keeps its place, so the numbers after it don't shift.
        numbers.append(fits ? value : 0);
    };
    QString piece;
    for (const char32_t c : version.toUcs4()) {
        if (Text::isNumeric(c)) {
            piece += QString::fromUcs4(&c, 1);
        } else {
            take(piece);
            piece.clear();
        }
    }
    // The last run has no separator after it to hand it over.
    take(piece);
    return numbers;
}

namespace {

int compareVersions(const QString& a, const QString& b)
{
    const QList<qint64> left = versionNumbers(a);
    const QList<qint64> right = versionNumbers(b);
    // The shorter list is filled up with zeros, so "1.2" equals "1.2.0". Parts compare as numbers:
    // "1.10" is newer than "1.9".
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace

bool isVersionNewer(const QString& version, const QString& than)
{
    return compareVersions(version, than) > 0;
}

bool isSameVersion(const QString& a, const QString& b)
{
    return compareVersions(a, b) == 0;
}

QUrl downloadURL(const Manifest& manifest, const QUrl& manifestURL, const QUrl& fallback)
{
    const QString entry =
        manifest.download ? Text::trimmed(*manifest.download, Text::TrimSet::whitespace) : QString();
    if (entry.isEmpty())
        return fallback;
    QUrl target;
    const QUrl written(entry, QUrl::StrictMode);
    if (written.isValid() && !written.scheme().isEmpty()) {
        target = written;
    } else {
        QUrl relative = written;
        // An entry written as a plain file name may not be a valid URL. "100% new.zip" is escaped
        // to "100%25%20new.zip" and then resolved beside the manifest.
        if (!relative.isValid())
            relative = QUrl(QString::fromUtf8(QUrl::toPercentEncoding(entry, "/!$&'()*+,;=:@-._~")),
                            QUrl::StrictMode);
        if (relative.isValid())
            target = manifestURL.resolved(relative);
    }
    if (!target.isValid())
        return fallback;
    // An https target is accepted wherever the manifest came from. An http one, written out or
    // resolved from an http manifest, falls through to the fallback.
    if (target.scheme() == QLatin1String("https") && !target.host().isEmpty())
        return target;
    target = withoutLocalHost(target);
    // A local file counts only if the manifest was local too, so a manifest from the web can't
    // point at a file on this computer.
    if (target.isLocalFile() && manifestURL.isLocalFile() && target.host().isEmpty())
        return target;
    return fallback;
}

QString displayedLocation(const QUrl& url)
{
    if (url.isLocalFile())
        return withoutLocalHost(url).toLocalFile();
    // The user name, if there is one, stays visible.
    return url.toString(QUrl::RemovePassword);
}

QString capped(const QString& text, qsizetype maxCharacters)
{
    const QList<qsizetype> boundaries = Text::characterBoundaries(text);
    // boundaries holds the start of every character and the end of the text.
    if (boundaries.size() - 1 <= maxCharacters)
        return text;
    // Cuts at a character's start, so no character is split. For "abcdef" and a limit of 4 there
    // are seven boundaries, six characters, and the result is "abcd…"; the ellipsis comes on top
    // of the limit.
    return text.left(boundaries[maxCharacters]) + QStringLiteral("…");
}

} // namespace UpdateRules
