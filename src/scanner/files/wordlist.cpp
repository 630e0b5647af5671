// My Word List: the user's own accepted words. Kept in the user defaults as written, mirrored to a
// lower-cased set for the check, copied to its safety copy on every change, and sorted after each addition.
#include "scanner/scanner.h"

#include "model/icu_bridge.h"
#include "model/text.h"
#include "scanner/core/settings_state.h"
#include "scanner/files/wordlist_backup.h"
#include "scanner/files/wordlist_file.h"
#include "scanner/files/wordlist_state.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace {

// The list order: the user's language, letter case ignored, accents not. Words that differ only in case
// compare equal, so the stable sort keeps their order.
bool comesBefore(const QString& a, const QString& b)
{
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(
            icu::Collator::createInstance(Text::collationLocaleFor(Text::processCollationLocale()), status));
        if (U_FAILURE(status) || !made) {
            status = U_ZERO_ERROR;
            made.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (made) {
            made->setStrength(icu::Collator::SECONDARY);
            made->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        }
        return made;
    }();
    if (!collator)
        return Text::lower(a) < Text::lower(b);
    UErrorCode status = U_ZERO_ERROR;
    return collator->compare(Text::icuView(a), Text::icuView(b), status) == UCOL_LESS;
}

QString trimmedWord(const QString& word)
{
    return Text::trimmed(word, Text::TrimSet::whitespace);
}

QString countedWords(qsizetype count)
{
    return QStringLiteral("%1 word%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString refusedText(const QString& word, const QString& reason)
{
    return QStringLiteral("“%1” wasn't added to My Word List: %2.")
        .arg(WordListFile::shownWord(word), reason);
}

} // namespace

QStringList Scanner::WordListState::inListOrder(QStringList words)
{
    std::stable_sort(words.begin(), words.end(), comesBefore);
    return words;
}

const QSet<QString>& Scanner::personalSet() const
{
    return wordListState_->personalSet_;
}

void Scanner::addToWordList(const QString& word)
{
    if (const std::optional<QString> refused = WordListState::addToWordListIfFit(*this, word))
        setStatus(*refused);
}

std::optional<QString> Scanner::WordListState::addToWordListIfFit(Scanner& model, const QString& word)
{
    const QString trimmed = trimmedWord(word);
    if (trimmed.isEmpty())
        return std::nullopt;
    // A word that the word-list file could not give back whole stays off the list, and flagged.
    if (const std::optional<QString> reason = WordListFile::refusal(trimmed))
        return refusedText(trimmed, *reason);
    if (!model.wordListState_->personalSet_.contains(Text::wordKey(trimmed)))
        model.setPersonalWords(inListOrder(model.personalWords_ + QStringList{trimmed}));
    model.removeWordFromResults(trimmed);
    return std::nullopt;
}

void Scanner::addSpellingToWordList(const QString& spelling)
{
    // Pieces are runs of letters (accented ones too) and straight apostrophes: "rock'n'roll" stays whole,
    // "New-York 2" gives "New" and "York".
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < spelling.size();) {
        const char32_t c = Text::firstCodePoint(QStringView(spelling).sliced(i));
        const qsizetype units = QChar::requiresSurrogates(c) ? 2 : 1;
        if (Text::isLetterOrMark(c) || c == U'\'') {
            piece += QStringView(spelling).sliced(i, units);
        } else if (!piece.isEmpty()) {
            pieces.append(piece);
            piece.clear();
        }
        i += units;
    }
    if (!piece.isEmpty())
        pieces.append(piece);

    for (const QString& word : std::as_const(pieces)) {
        if (Text::characterCount(word) > 1)
            addToWordList(word);
    }
}

void Scanner::addTypedWord()
{
    // Only commas and plain spaces separate; addToWordList() trims what is left of each piece.
    QStringList pieces;
    QString piece;
    for (const QChar c : std::as_const(newWordText_)) {
        if (c == QLatin1Char(',') || c == QLatin1Char(' ')) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);

    // Refusals are told in the Settings window, where the words were typed.
    std::optional<QString> refused;
    for (const QString& word : std::as_const(pieces)) {
        if (std::optional<QString> text = WordListState::addToWordListIfFit(*this, word))
            refused = std::move(text);
    }
    setNewWordText(QString());
    if (refused)
        setWordListMessage(*refused);
}

Scanner::WordListState::WordListAddition Scanner::WordListState::wordListAddition(const Scanner& model,
                                                                                  const QStringList& words)
{
    WordListAddition addition;
    QSet<QString> known = model.wordListState_->personalSet_;
    for (const QString& word : words) {
        const QString trimmed = trimmedWord(word);
        if (trimmed.isEmpty())
            continue;
        if (const std::optional<QString> reason = WordListFile::refusal(trimmed)) {
            addition.skipped.add(trimmed, *reason);
            continue;
        }
        // The results are matched trimmed too: a padded word still takes its flagged form away.
        const QString lower = Text::wordKey(trimmed);
        addition.accepted.insert(lower);
        if (!known.contains(lower)) {
            known.insert(lower);
            addition.added.append(trimmed);
        }
    }
    return addition;
}

std::optional<QString> Scanner::WordListState::wordListRoomProblem(const Scanner& model,
                                                                   const QStringList& added)
{
    // The safety copy has the same limit and takes fewer bytes a word, so the settings file decides.
    const qsizetype fit = model.defaults().textsThatFit(SettingKey::personalWords, added);
    if (fit >= added.size())
        return std::nullopt;
    return QStringLiteral("its %1 new words would make My Word List larger than Quillvane can save (%2 MB "
                          "of settings). Only %3 more word%4 would fit.")
        .arg(added.size())
        .arg(platform::kMaxSettingsFileBytes / (1024 * 1024))
        .arg(fit)
        .arg(fit == 1 ? QString() : QStringLiteral("s"));
}

void Scanner::addWordsToWordList(const QStringList& words)
{
    const WordListState::WordListAddition addition = WordListState::wordListAddition(*this, words);
    const bool failureShownBefore = settingsState_->saveFailureShown_;
    if (!addition.added.isEmpty())
        setPersonalWords(WordListState::inListOrder(personalWords_ + addition.added));
    // A save that failed on the way has just said so on the status line: the count goes before it
    // rather than over it.
    const QString failure = !failureShownBefore && settingsState_->saveFailureShown_ ? status_ : QString();
    removeWordsFromResults(addition.accepted);
    QString text = QStringLiteral("Added %1 to My Word List.%2")
                       .arg(countedWords(addition.added.size()), addition.skipped.note());
    if (!failure.isEmpty())
        text += QStringLiteral("  ") + failure;
    setStatus(text);
}

void Scanner::removeFromWordList(const QSet<QString>& words)
{
    // The Settings window hands in wordListSelection itself, which is emptied below: count first.
    const qsizetype count = words.size();
    QStringList remaining;
    remaining.reserve(personalWords_.size());
    for (const QString& word : std::as_const(personalWords_)) {
        if (!words.contains(word))
            remaining.append(word);
    }
    setPersonalWords(remaining);
    setWordListSelection({});
    setStatus(QStringLiteral("Removed %1 from your word list. They'll be checked again on the next scan.")
                  .arg(countedWords(count)));
}

void Scanner::rewriteWordListSafetyCopy()
{
    // A store that cannot save keeps this session's list in memory only; the copy must keep matching the
    // stored list, which is the one it may have to stand in for. An unreadable copy that could not be set
    // aside at start-up is never replaced.
    acceptedWordsChanged();
    if (wordListState_->safetyCopyHeld_ || defaults().isReadOnly())
        return;
    // A failure leaves the old copy whole; the list itself is safe in the user defaults.
    const platform::FileError error =
        WordListSafetyCopy::write(fileSystem(), wordListSafetyCopyPath(), personalWords_);
    if (error.failed())
        reportSaveFailure(
            QStringLiteral("Quillvane couldn't save the safety copy of My Word List: %1").arg(error.message));
}
