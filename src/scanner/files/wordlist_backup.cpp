// The safety copy of My Word List.
#include "scanner/files/wordlist_backup.h"

#include "model/text.h"
#include "platform/locations.h"

#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <optional>

namespace WordListSafetyCopy {
namespace {

// Each line break ends a line on its own, so CR LF gives an extra empty line between the two
// units, which the empty check drops: "a\r\nb" gives "a", "", "b" and returns "a" and "b".
QStringList wordsOf(const QString& text)
{
    QStringList words;
    qsizetype start = 0;
    auto takeLine = [&](qsizetype end) {
        const QString word =
            Text::trimmed(QStringView(text).sliced(start, end - start), Text::TrimSet::whitespace);
        if (!word.isEmpty())
            words.append(word);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Every line break is in the Basic Multilingual Plane, so one UTF-16 unit is enough to test.
        if (Text::isNewline(text.at(i).unicode())) {
            takeLine(i);
            start = i + 1;
        }
    }
    // The last line may have no break after it. When the text does end in one, start equals the
    // size and the empty slice is dropped.
    takeLine(text.size());
    return words;
}

} // namespace

QString standardPath()
{
    return path(platform::locations::appDataFolder());
}

QString path(const QString& appDataFolder)
{
    return appDataFolder + QStringLiteral("/Backup/My Word List.txt");
}

QUrl url(const QString& appDataFolder)
{
    return QUrl::fromLocalFile(path(appDataFolder));
}

ReadResult read(const platform::FileSystem& fileSystem, const QString& path)
{
    ReadResult result;
    const platform::FileFacts facts = fileSystem.facts(path);
    // Only ENOENT counts as missing. Any other failure to look at the file goes on and ends as
    // unreadable, with its error kept.
    if (facts.error.code == ENOENT)
        return result;
    const platform::FileContents contents =
        facts.exists() ? fileSystem.readFile(path, kMaxBytes) : platform::FileContents{facts.error, {}};
    // Set before the checks so that both early returns below carry it; only text that decodes in
    // full changes it to read.
    result.state = ReadResult::State::unreadable;
    if (contents.error.failed()) {
        result.error = contents.error;
        return result;
    }
    const std::optional<QString> text = Text::fromUtf8Strictly(contents.bytes);
    if (!text) {
        result.error =
            platform::FileError::withMessage(EILSEQ, QStringLiteral("The file is not UTF-8 text."));
        return result;
    }
    result.state = ReadResult::State::read;
    result.words = wordsOf(*text);
    return result;
}

QByteArray encode(const QStringList& words)
{
    QByteArray bytes;
    // wordsOf() drops this blank line, so a saved empty list comes back as read with no words, not
    // as missing.
    if (words.isEmpty())
        return QByteArray(1, '\n');
    for (const QString& word : words) {
        bytes += word.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

platform::FileError write(platform::FileSystem& fileSystem, const QString& path, const QStringList& words)
{
    const QByteArray text = encode(words);
    // Checked before the disk is touched, in encoded bytes and not characters. A copy of exactly
    // kMaxBytes still passes, the same limit that read() hands to readFile().
    if (text.size() > kMaxBytes)
        return platform::FileError::withMessage(
            EFBIG, QStringLiteral("the safety copy of My Word List would pass %1 MB")
                       .arg(kMaxBytes / (1024 * 1024)));
    // A folder that cannot be made shows up as the write's own error.
    fileSystem.createDirectory(QFileInfo(path).path());
    return fileSystem.writeFileAtomically(path, text);
}

SetAsideResult setAside(platform::FileSystem& fileSystem, const QString& path, const QDateTime& now)
{
    const QFileInfo info(path);
    // The parenthesis stays open so that a number can follow the time: the first attempt ends in
    // ").txt", the second in " 2).txt".
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral(" (unreadable ") +
                         now.toUTC().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    SetAsideResult result;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString candidate = base + (attempt == 1 ? QString() : QStringLiteral(" %1").arg(attempt)) +
                                  QStringLiteral(").") + info.suffix();
        result.error = fileSystem.moveNoReplace(path, candidate);
        if (result.error.ok()) {
            result.newPath = candidate;
            return result;
        }
        // Only a taken name is worth another attempt; any other error would meet the next name
        // too.
        if (result.error.code != EEXIST)
            return result;
    }
    // Reached when all 100 names are taken: the error is still EEXIST and newPath is empty.
    return result;
}

} // namespace WordListSafetyCopy
