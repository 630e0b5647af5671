// Start-up of the model: what construction does once the settings are read, and the scan at launch.
//
// Everything here runs inside the constructor, on the main thread, synchronously: My Word List is mended
// from its safety copy when the stored list has gone, the last folder is reopened (never scanned), the
// start texts are set and the spell checker gets its language. Nothing is asked and no scan starts.
#include "scanner/scanner.h"

#include "model/text.h"
#include "platform/locations.h"
#include "scanner/core/settings_state.h"
#include "scanner/files/wordlist_backup.h"
#include "scanner/files/wordlist_state.h"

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

    const std::optional<QString> wordListText = WordListState::loadWordList(*this);

    if (rememberLastFolder_) {
        const platform::DefaultsValue stored = defaults().storedValue(SettingKey::lastFolder);
        const QString last = stored.toText();
        // A path that is not absolute would be looked up relative to the working folder.
        if (!stored.isNone() && QDir::isAbsolutePath(last) && fileSystem().exists(last)) {
            assignRoot(QUrl::fromLocalFile(last));
            setStatus(lastFolderReadyText());
        }
    }

    // A store that cannot save (another instance holds it, or its file is unreadable) says so at once:
    // whatever the user changes in this session would otherwise be lost without a word.
    QStringList warnings;
    if (wordListText)
        warnings.append(*wordListText);
    if (!storeProblem.isEmpty())
        warnings.append(storeProblem);
    if (!warnings.isEmpty()) {
        settingsState_->heldWarning_ = warnings.join(QStringLiteral("  "));
        setStatus(*settingsState_->heldWarning_);
    }

    applySpellLanguage();
}

std::optional<QString> Scanner::WordListState::loadWordList(Scanner& model)
{
    const QString copyPath = model.wordListSafetyCopyPath();

    if (!model.personalWords_.isEmpty()) {
        // An existing list gets its first safety copy, or the words a newer copy holds beyond it.
        if (!model.fileSystem().exists(copyPath)) {
            if (!model.defaults().isReadOnly())
                WordListSafetyCopy::write(model.fileSystem(), copyPath, model.personalWords_);
            return std::nullopt;
        }
        return wordsBackFromSafetyCopy(model, copyPath);
    }

    const WordListSafetyCopy::ReadResult copy = WordListSafetyCopy::read(model.fileSystem(), copyPath);
    if (copy.state == WordListSafetyCopy::ReadResult::State::read && !copy.words.isEmpty() &&
        model.defaults().textsThatFit(SettingKey::personalWords, copy.words) < copy.words.size()) {
        // Taken, the list could never be saved, and neither could any other setting after it.
        model.wordListState_->safetyCopyHeld_ = true;
        return QStringLiteral("My Word List was missing, and its safety copy holds %1 words, more than "
                              "the settings can keep. Quillvane leaves that copy as it is.")
            .arg(copy.words.size());
    }
    if (copy.state == WordListSafetyCopy::ReadResult::State::read && !copy.words.isEmpty()) {
        // Restored as read: not sorted, and not written back to the copy, which already holds it.
        model.personalWords_ = copy.words;
        model.wordListState_->personalSet_.clear();
        for (const QString& word : std::as_const(model.personalWords_))
            model.wordListState_->personalSet_.insert(Text::wordKey(word));
        model.defaults().setTextList(SettingKey::personalWords, model.personalWords_);
        return wordListRestoredText();
    }

    if (copy.isUnreadable()) {
        // The stored list is gone and this file may be the only copy of the user's words: move it out of
        // the way before the first change of the list rewrites the copy.
        const WordListSafetyCopy::SetAsideResult aside =
            WordListSafetyCopy::setAside(model.fileSystem(), copyPath, model.clock().now());
        if (aside.error.ok()) {
            return QStringLiteral("My Word List was missing, and its safety copy couldn't be read. Quillvane "
                                  "kept that copy as “%1”.")
                .arg(QFileInfo(aside.newPath).fileName());
        }
        model.wordListState_->safetyCopyHeld_ = true;
        return QStringLiteral(
                   "My Word List was missing, and its safety copy couldn't be read (%1). Quillvane "
                   "leaves that copy as it is.")
            .arg(copy.error.message);
    }
    return std::nullopt;
}

std::optional<QString> Scanner::WordListState::wordsBackFromSafetyCopy(Scanner& model,
                                                                       const QString& copyPath)
{
    // A copy written after the settings were last saved holds words that a failed save lost (a settings
    // folder made read-only, a full disk): they are put back. An older copy says nothing new.
    const QDateTime settingsWritten = model.defaults().lastWritten();
    const platform::FileFacts copyFacts = model.fileSystem().facts(copyPath);
    if (!settingsWritten.isValid() || !copyFacts.exists())
        return std::nullopt;
    if (copyFacts.size > WordListSafetyCopy::kMaxBytes) {
        model.wordListState_->safetyCopyHeld_ = true;
        return QStringLiteral(
                   "The safety copy of My Word List is larger than %1 MB, so Quillvane leaves it as "
                   "it is.")
            .arg(WordListSafetyCopy::kMaxBytes / (1024 * 1024));
    }
    if (copyFacts.modified <= settingsWritten)
        return std::nullopt;
    const WordListSafetyCopy::ReadResult copy = WordListSafetyCopy::read(model.fileSystem(), copyPath);
    if (copy.state != WordListSafetyCopy::ReadResult::State::read)
        return std::nullopt;
    QStringList missing;
    QSet<QString> known = model.wordListState_->personalSet_;
    for (const QString& word : copy.words) {
        if (!known.contains(Text::wordKey(word))) {
            known.insert(Text::wordKey(word));
            missing.append(word);
        }
    }
    if (missing.isEmpty())
        return std::nullopt;
    if (model.defaults().textsThatFit(SettingKey::personalWords, missing) < missing.size()) {
        // Put back, they would make every save of the settings fail. The copy is kept for this run, and
        // the settings are written once now, so that the next start does not offer the same words again.
        model.wordListState_->safetyCopyHeld_ = true;
        model.defaults().setTextList(SettingKey::personalWords, model.personalWords_);
        return QStringLiteral("The safety copy of My Word List holds %1 words that the settings had lost, "
                              "more than they can keep, so Quillvane didn't put them back.")
            .arg(missing.size());
    }
    model.personalWords_ += missing;
    for (const QString& word : std::as_const(missing))
        model.wordListState_->personalSet_.insert(Text::wordKey(word));
    model.defaults().setTextList(SettingKey::personalWords, model.personalWords_);
    return QStringLiteral(
               "Quillvane put back %1 word%2 from the safety copy of My Word List that the settings "
               "had lost.")
        .arg(missing.size())
        .arg(missing.size() == 1 ? QString() : QStringLiteral("s"));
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
