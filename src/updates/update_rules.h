#pragma once

// The pure rules of the update check: where the manifest is read from, what it says, how versions
// compare and where "Get the Update" may lead. Nothing here touches the network, the disk or the user.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace UpdateRules {

// The manifest, version.json: {"version": "1.2", "notes": "…", "download": "…"}. Other keys are ignored.
struct Manifest
{
    QString version;
    std::optional<QString> notes;    // absent or null: none
    std::optional<QString> download; // an absolute URL, or a reference relative to the manifest
};

// The manifest, or the reason it cannot be used: a body that is not a JSON object, a missing
// "version", or a value of another type under one of the three keys.
struct DecodedManifest
{
    std::optional<Manifest> manifest;
    QString error;
};
DecodedManifest decodeManifest(const QByteArray& body);
// What a body that is not a manifest at all fails with.
QString wrongFormatText();

// Where the manifest is read from, worked out from the address the user typed or chose:
// - an http or https address, with "version.json" appended unless its path ends in ".json";
// - a file URL, or a path (a leading "~" is the home folder), with "version.json" appended when it
//   names a folder;
// - nothing for an empty address or a web address that does not parse;
// - refused for any other scheme ("ftp://…", or a slip such as "http:/…"), which is never taken for a path.
struct ManifestLocation
{
    std::optional<QUrl> url;
    bool refused = false;

    bool isLocal() const { return url && url->isLocalFile(); }
};
// isFolder answers whether a local path names a folder.
ManifestLocation manifestLocation(const QString& address, const QString& homeFolder,
                                  const std::function<bool(const QString&)>& isFolder);

// The version numbers in a version text: the runs of numeric characters, each as its value (0 when it is
// not a plain run of ASCII digits or does not fit 64 bits). "1.3 (build 5)" is 1, 3, 5; "1.2-beta" is 1, 2.
QList<qint64> versionNumbers(const QString& version);
// Whether the first version is newer, comparing number by number (a missing number counts as 0), so 1.10
// is newer than 1.9 and 2.0 is the same as 2.
bool isVersionNewer(const QString& version, const QString& than);
bool isSameVersion(const QString& a, const QString& b);

// Where "Get the Update" leads: the manifest's download entry when there is one (absolute, or resolved
// against the manifest's own address), else the maker's web page. Because the manifest may come over
// plain http, an entry is taken only when it is an https address, or a file location when the manifest
// itself was read from a file; anything else (http, javascript:, smb://, a local path from a web
// manifest) gives the maker's web page.
QUrl downloadURL(const Manifest& manifest, const QUrl& manifestURL, const QUrl& fallback);

// A URL as it may be shown: without a password, and a file URL as its path.
QString displayedLocation(const QUrl& url);
// A text from outside, cut to at most maxCharacters (whole characters) with "…" at the end.
QString capped(const QString& text, qsizetype maxCharacters);

} // namespace UpdateRules
