// Start-up of the model: what construction does once the settings are read, and the scan at launch.
//
// Everything here runs inside the constructor, on the main thread, synchronously: My Word List is mended
// from its safety copy when the stored list has gone, the last folder is reopened (never scanned), the
// start texts are set and the spell checker gets its language. Nothing is asked and no scan starts.
#include "scanner/scanner.h"

#include "model/text.h"
#include "platform/locations.h"
#include "scanner/files/wordlist_backup.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString lastFolderReadyText()
{
    return QStringLiteral("Your last folder is ready. Click Scan to check it.");
}

QString wordListRestoredText()
{
    return QStringLiteral("My Word List was missing, so Quillvane put it back from its safety copy.");
}

} // namespace

QString Scanner::wordListSafetyCopyPath() const
{
    const QString folder =
        services_.dataFolder.isEmpty() ? platform::locations::appDataFolder() : services_.dataFolder;
    return WordListSafetyCopy::path(folder);
}

void Scanner::finishStartUp()
{
    // Taken before anything is written: a later write that works clears the store's report.
    const QString storeProblem = defaults().lastError();

    const std::optional<QString> wordListText = loadWordList();

    if (rememberLastFolder_) {
        const platform::DefaultsValue stored = defaults().storedValue(SettingKey::lastFolder);
        const QString last = stored.toText();
        // A path that is not absolute would be looked up relative to the working folder.
        if (!stored.isNone() && QDir::isAbsolutePath(last) && fileSystem().exists(last)) {
            assignRoot(QUrl::fromLocalFile(last));
            setStatus(lastFolderReadyText());
        }
    }

    if (wordListText)
        setStatus(*wordListText);
    // A store that cannot save (another instance holds it, or its file is unreadable) says so at once:
    // whatever the user changes in this session would otherwise be lost without a word.
    if (!storeProblem.isEmpty())
        setStatus(wordListText ? *wordListText + QStringLiteral("  ") + storeProblem : storeProblem);

    applySpellLanguage();
}

std::optional<QString> Scanner::loadWordList()
{
    const QString copyPath = wordListSafetyCopyPath();

    if (!personalWords_.isEmpty()) {
        // An existing list gets its first safety copy; an existing copy is not compared with the list.
        if (!fileSystem().exists(copyPath) && !defaults().isReadOnly())
            WordListSafetyCopy::write(fileSystem(), copyPath, personalWords_);
        return std::nullopt;
    }

    const WordListSafetyCopy::ReadResult copy = WordListSafetyCopy::read(fileSystem(), copyPath);
    if (copy.state == WordListSafetyCopy::ReadResult::State::read && !copy.words.isEmpty()) {
        // Restored as read: not sorted, and not written back to the copy, which already holds it.
        personalWords_ = copy.words;
        personalSet_.clear();
        for (const QString& word : std::as_const(personalWords_))
            personalSet_.insert(Text::wordKey(word));
        defaults().setTextList(SettingKey::personalWords, personalWords_);
        return wordListRestoredText();
    }

    if (copy.isUnreadable()) {
        // The stored list is gone and this file may be the only copy of the user's words: move it out of
        // the way before the first change of the list rewrites the copy.
        const WordListSafetyCopy::SetAsideResult aside =
            WordListSafetyCopy::setAside(fileSystem(), copyPath, clock().now());
        if (aside.error.ok()) {
            return QStringLiteral("My Word List was missing, and its safety copy couldn't be read. Quillvane "
                                  "kept that copy as “%1”.")
                .arg(QFileInfo(aside.newPath).fileName());
        }
        safetyCopyHeld_ = true;
        return QStringLiteral(
                   "My Word List was missing, and its safety copy couldn't be read (%1). Quillvane "
                   "leaves that copy as it is.")
            .arg(copy.error.message);
    }
    return std::nullopt;
}

void Scanner::startupScanIfWanted()
{
    if (!rememberLastFolder_ || !scanLastFolderAtStartup_)
        return;
    // A folder handed over at launch may already be scanning, and one that is gone was never reopened.
    if (!root_ || !allItems_.isEmpty() || isScanning_)
        return;
    scan(std::nullopt);
}
