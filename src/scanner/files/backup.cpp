// The settings backup: the settings and My Word List in one JSON file, and the restore from it.
//
// The file is shared with the editions for other systems, each marking its backups with its own platform
// ("linux" here). A restore always adds the backup's words; it applies the settings only from a backup made
// on this system, since paths and folder names mean nothing elsewhere. Numbers come from outside: only a
// finite whole number is taken, and it is clamped before it becomes an integer.
#include "scanner/scanner.h"

#include "scanner/files/file_panels.h"
#include "scanner/files/files_state.h"
#include "scanner/files/wordlist_state.h"

#include "model/brand.h"
#include "model/text.h"
#include "scanner/files/wordlist_file.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 maxBackupBytes = 8'000'000;
constexpr int formatVersion = 1;
constexpr qsizetype maxRestoredRecentFolders = 10;
const QString platformMark = QStringLiteral("linux");

// A JSON number that is finite and whole; nothing for anything else (1.5, a text, a flag).
std::optional<double> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    return number;
}

// The system a foreign backup's mark names, as the result line says it.
QString systemName(const QString& mark)
{
    if (mark == QLatin1String("mac"))
        return QStringLiteral("macOS");
    if (mark == QLatin1String("windows"))
        return QStringLiteral("Windows");
    return QStringLiteral("another system");
}

// "2024-03-07T15:04:05Z": ISO 8601 in UTC, to the second.
QString exportedText(const QDateTime& now)
{
    QDateTime moment = now.toUTC();
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    return moment.toString(Qt::ISODate);
}

QJsonArray jsonArray(const QStringList& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

// The texts of an array of strings; nothing when the value is not one (a single other member spoils it).
std::optional<QStringList> textList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

// Qt's parser lets a raw control character (a tab, a line break) stand inside a string, which JSON
// does not allow: such a file was not written by any JSON serialiser and is not taken as a backup.
bool holdsRawControlInString(QByteArrayView json)
{
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        if (!inString) {
            inString = byte == '"';
        } else if (byte < 0x20) {
            return true;
        } else if (byte == '\\') {
            ++i; // the escaped character, whatever it is, cannot end the string
        } else if (byte == '"') {
            inString = false;
        }
    }
    return false;
}

} // namespace

void Scanner::exportBackup()
{
    const std::optional<QString> path = FilesState::askWhereToSave(
        *this, QStringLiteral("Back Up Quillvane Settings"), QStringLiteral("Quillvane Backup.json"),
        QStringLiteral("application/json"));
    if (!path)
        return;

    const QJsonObject settings{
        {SettingKey::checkOddCapitals, checkOddCapitals_},
        {SettingKey::findEmptyFolders, findEmptyFolders_},
        {SettingKey::findExtraSpaces, findExtraSpaces_},
        {SettingKey::findMissingSpaces, findMissingSpaces_},
        {SettingKey::fixEverywhere, fixEverywhere_},
        {SettingKey::includeHidden, includeHidden_},
        {SettingKey::minLength, minLength_},
        {SettingKey::recentFolders, jsonArray(recentFolders_)},
        {SettingKey::recursive, recursive_},
        {SettingKey::rememberLastFolder, rememberLastFolder_},
        {SettingKey::scanLastFolderAtStartup, scanLastFolderAtStartup_},
        {SettingKey::showDefinitions, showDefinitions_},
        {SettingKey::skipAllCaps, skipAllCaps_},
        {SettingKey::skipFolderNames, skipFolderNames_},
        {SettingKey::skipProtected, skipProtected_},
        {SettingKey::spellLanguage, spellLanguage_.rawValue()},
        {SettingKey::suggestSpacedDashes, suggestSpacedDashes_},
    };
    const QString version = Brand::version();
    const QJsonObject backup{
        {QStringLiteral("app"), Brand::appName()},
        {QStringLiteral("exported"), exportedText(clock().now())},
        {QStringLiteral("format"), formatVersion},
        {QStringLiteral("ignoredWords"), QJsonArray()},
        {QStringLiteral("keptHyphenated"), QJsonArray()},
        {QStringLiteral("platform"), platformMark},
        {QStringLiteral("settings"), settings},
        {QStringLiteral("version"), version == QStringLiteral("—") ? QString() : version},
        {QStringLiteral("wordList"), jsonArray(personalWords_)},
    };
    // QJsonObject keeps its keys sorted, so the members come out in ascending order.
    const QByteArray bytes = QJsonDocument(backup).toJson(QJsonDocument::Indented);

    const platform::FileError error = fileSystem().writeFileTheNameStandsFor(*path, bytes);
    if (error.failed()) {
        setBackupMessage(QStringLiteral("Couldn't save the backup: %1").arg(error.message));
        return;
    }
    const qsizetype count = personalWords_.size();
    setBackupMessage(QStringLiteral("Backed up your settings and %1 word%2 to “%3”.")
                         .arg(count)
                         .arg(count == 1 ? QString() : QStringLiteral("s"))
                         .arg(lastPathComponent(QUrl::fromLocalFile(*path))));
}

void Scanner::importBackup()
{
    const std::optional<QString> chosen = FilesState::askForFileToRead(
        *this, QStringLiteral("Restore Quillvane Settings"),
        QStringLiteral("Choose a file made with Back Up Settings."), {QStringLiteral("application/json")});
    if (!chosen)
        return;
    const QString& path = *chosen;
    const QString file = lastPathComponent(QUrl::fromLocalFile(path));

    // Only a regular file up to the cap: a named pipe, a device or a huge file is refused unread.
    const platform::FileContents contents = fileSystem().readFile(path, maxBackupBytes);
    QJsonParseError parseError;
    const QJsonDocument document = contents.error.ok() && !holdsRawControlInString(contents.bytes)
                                       ? QJsonDocument::fromJson(contents.bytes, &parseError)
                                       : QJsonDocument();
    const QJsonObject backup = document.object();
    if (!document.isObject() || backup.value(QStringLiteral("app")) != QJsonValue(Brand::appName())) {
        setBackupMessage(
            QStringLiteral("“%1” isn't a Quillvane backup file. Choose a file made with Back Up Settings.")
                .arg(file));
        return;
    }
    const std::optional<double> format = wholeNumber(backup.value(QStringLiteral("format")));
    if (format && *format > formatVersion) {
        setBackupMessage(QStringLiteral(
            "That backup was made by a newer version of Quillvane. Update Quillvane, then restore it."));
        return;
    }

    const qsizetype wordsBefore = personalWords_.size();
    QStringList words;
    for (const QString& word : textList(backup.value(QStringLiteral("wordList"))).value_or(QStringList())) {
        // Measured as it will be added, without its padding.
        if (WordListFile::wordLength(Text::trimmed(word, Text::TrimSet::whitespace)) <=
            WordListFile::maxWordLength)
            words.append(word);
    }
    // Refused whole, settings too, before anything changes: a list that could not be saved would make
    // every later save fail.
    if (const std::optional<QString> tooMany =
            WordListState::wordListRoomProblem(*this, WordListState::wordListAddition(*this, words).added)) {
        setBackupMessage(
            QStringLiteral("Couldn't restore “%1”: %2 Nothing was changed.").arg(file, *tooMany));
        return;
    }
    addWordsToWordList(words); // also when empty: the status line reports the count
    const qsizetype added = personalWords_.size() - wordsBefore;
    QString result = QStringLiteral("Restored: %1 new word%2 added to My Word List")
                         .arg(added)
                         .arg(added == 1 ? QString() : QStringLiteral("s"));

    const QJsonValue mark = backup.value(QStringLiteral("platform"));
    const QJsonValue settings = backup.value(QStringLiteral("settings"));
    if (mark == QJsonValue(platformMark) && settings.isObject()) {
        FilesState::restoreSettings(*this, settings.toObject());
        result += QStringLiteral(", and your settings.");
    } else if (mark == QJsonValue(platformMark)) {
        // Made here, but without settings to take.
        result += QStringLiteral(". The backup holds no settings, so none were used.");
    } else {
        // Another system's mark, or none at all: its settings are left alone.
        result += QStringLiteral(". Settings from Quillvane for %1 aren't used on Linux.")
                      .arg(systemName(mark.toString()));
    }
    setBackupMessage(result);
}

// Each value is taken only when it has the right kind and differs from the current one, and is assigned
// through its property, so that it is saved and has its usual effect (a rescan, a new language); a value
// equal to the current one causes no save and no scan.
void Scanner::FilesState::restoreSettings(Scanner& model, const QJsonObject& settings)
{
    using Setter = void (Scanner::*)(bool);
    const struct
    {
        QLatin1StringView key;
        const bool& current;
        Setter set;
    } switches[] = {
        {SettingKey::recursive, model.recursive_, &Scanner::setRecursive},
        {SettingKey::includeHidden, model.includeHidden_, &Scanner::setIncludeHidden},
        {SettingKey::skipAllCaps, model.skipAllCaps_, &Scanner::setSkipAllCaps},
        {SettingKey::checkOddCapitals, model.checkOddCapitals_, &Scanner::setCheckOddCapitals},
        {SettingKey::findMissingSpaces, model.findMissingSpaces_, &Scanner::setFindMissingSpaces},
        {SettingKey::findExtraSpaces, model.findExtraSpaces_, &Scanner::setFindExtraSpaces},
        {SettingKey::suggestSpacedDashes, model.suggestSpacedDashes_, &Scanner::setSuggestSpacedDashes},
        {SettingKey::findEmptyFolders, model.findEmptyFolders_, &Scanner::setFindEmptyFolders},
        {SettingKey::skipProtected, model.skipProtected_, &Scanner::setSkipProtected},
        {SettingKey::rememberLastFolder, model.rememberLastFolder_, &Scanner::setRememberLastFolder},
        {SettingKey::scanLastFolderAtStartup, model.scanLastFolderAtStartup_,
         &Scanner::setScanLastFolderAtStartup},
        {SettingKey::fixEverywhere, model.fixEverywhere_, &Scanner::setFixEverywhere},
        {SettingKey::showDefinitions, model.showDefinitions_, &Scanner::setShowDefinitions},
    };
    for (const auto& entry : switches) {
        const QJsonValue value = settings.value(entry.key);
        if (value.isBool() && value.toBool() != entry.current)
            (model.*entry.set)(value.toBool());
    }

    if (const std::optional<double> number = wholeNumber(settings.value(SettingKey::minLength))) {
        const int length = int(std::clamp(*number, 1.0, 10.0));
        if (length != model.minLength_)
            model.setMinLength(length);
    }

    const QJsonValue skipNames = settings.value(SettingKey::skipFolderNames);
    if (skipNames.isString() && skipNames.toString() != model.skipFolderNames_)
        model.setSkipFolderNames(skipNames.toString());

    const QJsonValue language = settings.value(SettingKey::spellLanguage);
    if (language.isString()) {
        const SpellLanguage restored = SpellLanguage::fromCode(language.toString());
        if (restored != model.spellLanguage_)
            model.setSpellLanguage(restored);
    }

    if (const std::optional<QStringList> paths = textList(settings.value(SettingKey::recentFolders))) {
        QStringList folders = model.recentFolders_;
        bool collected = false;
        for (const QString& path : *paths) {
            // Each path once, even when the backup repeats it; only absolute paths of items that exist.
            if (folders.contains(path) || !QDir::isAbsolutePath(path) || !model.fileSystem().exists(path))
                continue;
            folders.append(path);
            collected = true;
        }
        if (collected)
            model.setRecentFolders(folders.mid(0, maxRestoredRecentFolders));
    }
}
