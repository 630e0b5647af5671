#include "scanner/core/check_name.h"

#include "model/nametools_rename.h"
#include "model/nametools_runtogether.h"
#include "model/nametools_spacing.h"
#include "model/text.h"
#include "platform/file_extensions.h"

#include <algorithm>

namespace scancheck {

namespace {

// A word may be suggested only once; the first place wins. The lists are short: a set would cost more.
QStringList withoutRepeats(const QStringList& list)
{
    QStringList kept;
    kept.reserve(list.size());
    for (const QString& entry : list) {
        if (!kept.contains(entry))
            kept.append(entry);
    }
    return kept;
}

// The state of one check: the findings so far and the words already handled in this name, so that a
// word is reported at most once, where it first occurs.
struct NameCheck
{
    const CheckOptions& options;
    const AcceptedWords& accepted;
    WordJudge& judge;
    QList<Misspelling> found;
    // A name holds a few words: a list looked through costs less than a set made for each name.
    QStringList handled;

    void checkChunk(const QString& chunk);
    void checkWord(const QString& word);
};

void NameCheck::checkChunk(const QString& chunk)
{
    const QString lc = Text::wordKey(chunk);
    if (NameTools::hasInnerCapitals(chunk)) {
        if (NameTools::knownMixedCase().contains(lc) || accepted.ignored.contains(lc) ||
            accepted.personal.contains(lc))
            return;
        if (options.checkOddCapitals && Text::characterCount(chunk) >= options.minLength &&
            !judge.isMisspelled(lc)) {
            if (!handled.contains(lc)) {
                handled.append(lc);
                const bool capitalFirst = Text::isUppercase(Text::firstCodePoint(chunk));
                found.append(Misspelling{.word = chunk,
                                         .suggestions = {capitalFirst ? NameTools::capitalizeFirst(lc) : lc},
                                         .reason = FlagReason::capitals});
            }
            return;
        }
    }
    for (const QString& word : NameTools::words(chunk))
        checkWord(word);
}

void NameCheck::checkWord(const QString& word)
{
    const qsizetype length = Text::characterCount(word);
    if (length < options.minLength)
        return;
    const QString lw = Text::wordKey(word);
    if (accepted.ignored.contains(lw) || accepted.personal.contains(lw))
        return;
    const bool allCaps = NameTools::isAllCaps(word);
    if (allCaps && options.skipAllCaps && length <= acronymLength)
        return;
    if (handled.contains(lw))
        return;
    handled.append(lw);

    // An all-capitals word is fine in any form the dictionary knows: lower case ("REPORT"), as written
    // ("NASDAQ"), or capitalised, as names are listed ("PARIS"). Its guesses are those of the lower case.
    const QString asked = allCaps ? lw : word;
    if (!judge.isMisspelled(asked))
        return;
    if (allCaps && (!judge.isMisspelled(word) || !judge.isMisspelled(NameTools::capitalizedWord(word))))
        return;
    // Guesses only for a word that is reported; the pieces of the split below need no more than yes or no.
    const std::optional<QStringList> known = judge.guessesUnlessPutOff(asked);
    if (!known) {
        found.append(Misspelling{.word = word, .suggestions = {}, .reason = {}, .suggestionsPending = true});
        return;
    }
    const QStringList& guesses = *known;

    QStringList suggestions;
    if (allCaps) {
        for (const QString& guess : guesses)
            suggestions << Text::upper(guess) << NameTools::properCase(guess);
    } else {
        suggestions = guesses;
    }
    std::optional<QString> reason;

    if (looksForRunTogether(options, length, guesses)) {
        const QList<QStringList> splits = runTogetherSplitsOf(lw, options, judge);
        if (!splits.isEmpty()) {
            QStringList splitTexts;
            for (const QStringList& split : splits) {
                const QString joined = split.join(QLatin1Char(' '));
                splitTexts << (allCaps ? Text::upper(joined) : joined);
            }
            const QString first = splits.first().join(QLatin1Char(' '));
            splitTexts << (allCaps ? NameTools::properCase(first)
                                   : NameTools::convertCase(first, CaseStyle::title, false));

            const int limit = length <= 5 ? 2 : int(length / 3);
            bool close = false;
            for (qsizetype i = 0; i < guesses.size() && i < 3 && !close; ++i) {
                const QString& guess = guesses.at(i);
                close = !guess.contains(QLatin1Char(' ')) && !guess.contains(QLatin1Char('-')) &&
                        NameTools::editDistance(Text::wordKey(guess), lw, limit) <= limit;
            }
            if (close) {
                suggestions = withoutRepeats(suggestions + splitTexts);
            } else {
                suggestions = withoutRepeats(splitTexts + suggestions);
                reason = FlagReason::spaces;
            }
        }
    }

    suggestions.removeAll(word);
    suggestions = withoutRepeats(suggestions);
    const qsizetype cap = allCaps ? 8 : 6;
    if (suggestions.size() > cap)
        suggestions.resize(cap);
    found.append(Misspelling{.word = word, .suggestions = suggestions, .reason = reason});
}

// Whether the clean-up could change the name at all, so that the many names that have nothing to clean are
// let through without working the clean-up out.
bool mayClean(CleanupKind kind, const NameTools::NameParts& parts)
{
    if (kind == CleanupKind::spaces)
        return NameTools::fixSpacing(parts.stem) != parts.stem ||
               Text::trimmedCharacters(parts.ext, Text::TrimSet::whitespace) != parts.ext;
    // A non-breaking hyphen or a figure dash written into the name may become a dash; a hyphen-minus or an
    // en dash is spaced out only between two letters, so not where a neighbour is an ASCII character
    // other than a letter (that neighbour is a whole character of its own, and no letter).
    const QString& stem = parts.stem;
    const auto asciiNonLetter = [](QChar c) {
        return c.unicode() < 0x80 && !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    };
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar c = stem[i];
        if (c == u'\u2011' || c == u'\u2012')
            return true;
        if ((c == u'-' || c == u'\u2013') && i > 0 && i + 1 < stem.size() && !asciiNonLetter(stem[i - 1]) &&
            !asciiNonLetter(stem[i + 1]))
            return true;
    }
    return false;
}

// The stem less the file extensions it still ends in: "readme" of "readme.txt.gz", "backup" of
// "backup.tar.zst", "Thesis" of a folder "Thesis.bak". They are no words, as the name's own extension is
// none.
QString withoutInnerExtensions(const NameTools::NameParts& parts)
{
    qsizetype end = parts.stem.size();
    for (;;) {
        const qsizetype dot = QStringView(parts.stem).first(end).lastIndexOf(QLatin1Char('.'));
        if (dot < 0 ||
            !platform::isKnownFileExtension(QStringView(parts.stem).sliced(dot + 1, end - dot - 1)))
            break;
        end = dot;
    }
    return end == parts.stem.size() ? parts.stem : parts.stem.first(end);
}

} // namespace

std::shared_ptr<const AcceptedWords> AcceptedWords::make(const QSet<QString>& ignored,
                                                         const QSet<QString>& personal,
                                                         const QSet<QString>& ignoredCleanups,
                                                         const QSet<QString>& learned, quint64 generation)
{
    auto words = std::make_shared<AcceptedWords>();
    words->ignored = ignored;
    words->personal = personal;
    words->ignoredCleanups = ignoredCleanups;
    words->learned = learned;
    words->keptHyphenated = hyphenatedAmong(personal).unite(hyphenatedAmong(ignored));
    words->generation = generation;
    return words;
}

bool AcceptedWords::holds(const QSet<QString>& otherIgnored, const QSet<QString>& otherPersonal,
                          const QSet<QString>& otherCleanups, const QSet<QString>& otherLearned) const
{
    return ignored == otherIgnored && personal == otherPersonal && ignoredCleanups == otherCleanups &&
           learned == otherLearned;
}

bool AcceptedWords::learnedCovers(const QString& text) const
{
    return !learned.isEmpty() && (learned.contains(Text::nfc(text)) || learned.contains(Text::wordKey(text)));
}

QSet<QString> hyphenatedAmong(const QSet<QString>& words)
{
    QSet<QString> kept;
    for (const QString& word : words) {
        if (word.contains(QLatin1Char('-')) || word.contains(QChar(0x2013)))
            kept.insert(word);
    }
    return kept;
}

bool WordJudge::isMisspelled(const QString& text)
{
    if (accepted_.learnedCovers(text))
        return false;
    return answers_.isMisspelled(text, checker_, mayWait_);
}

QList<QStringList> WordJudge::runTogetherSplits(const QString& word,
                                                const std::function<QList<QStringList>()>& make)
{
    // Taught words count as right in the pieces too (isMisspelled), which the kept splits do not know.
    if (!accepted_.learned.isEmpty())
        return make();
    return answers_.splitsOf(word, make);
}

std::optional<QStringList> WordJudge::suggestionsIfMisspelled(const QString& text)
{
    if (!isMisspelled(text))
        return std::nullopt;
    return guesses(text);
}

QList<QStringList> runTogetherSplitsOf(const QString& key, const CheckOptions& options, WordJudge& judge)
{
    // Many names share a misspelled word: its splits are worked out once a scan.
    return judge.runTogetherSplits(key, [&] {
        return NameTools::splitRunTogether(key, 3, options.languageCode, [&judge](const QString& piece) {
            return !judge.isMisspelled(piece);
        });
    });
}

std::optional<Misspelling> checkWord(const QString& word, const CheckOptions& options,
                                     const AcceptedWords& accepted, WordJudge& judge)
{
    NameCheck check{.options = options, .accepted = accepted, .judge = judge, .found = {}, .handled = {}};
    check.checkWord(word);
    if (check.found.isEmpty())
        return std::nullopt;
    return check.found.first();
}

std::optional<Issue> checkName(const QUrl& url, const NameTools::NameParts& parts, const QUuid& id,
                               const CheckOptions& options, const AcceptedWords& accepted, WordJudge& judge,
                               const std::function<QDateTime()>& modified)
{
    // Hyphenated words that the user keeps are not checked, nor are their parts; from the end, so the
    // spans before stay where they are.
    const QString checked = withoutInnerExtensions(parts);
    QString stem = checked;
    const auto kept = NameTools::keptHyphenatedSpans(checked, accepted.keptHyphenated);
    for (auto span = kept.crbegin(); span != kept.crend(); ++span)
        stem.replace(span->first, span->second - span->first, QStringLiteral(" "));

    NameCheck check{.options = options, .accepted = accepted, .judge = judge, .found = {}, .handled = {}};
    for (const QString& chunk : NameTools::letterChunks(stem))
        check.checkChunk(chunk);

    QList<NameCleanup> cleanups;
    const QString name = lastPathComponent(url);
    const QString path = filePath(url);
    for (const CleanupKind kind : {CleanupKind(CleanupKind::spaces), CleanupKind(CleanupKind::dashes)}) {
        const bool wanted =
            kind == CleanupKind::spaces ? options.findExtraSpaces : options.suggestSpacedDashes;
        if (!wanted || !mayClean(kind, parts) ||
            accepted.ignoredCleanups.contains(path + QLatin1Char('|') + kind.rawValue()))
            continue;
        // A file's parts are what splitName would find; a folder's may not be (a package keeps its
        // extension), so that one is split from the disk as the fix will split it.
        const QString newName = parts.isFolder
                                    ? NameTools::cleanedName(url, {kind}, accepted.keptHyphenated)
                                    : NameTools::cleanedName(parts, {kind}, accepted.keptHyphenated);
        if (newName != name && NameTools::isValidName(newName))
            cleanups.append(NameCleanup{.kind = kind, .newName = newName});
    }

    if (check.found.isEmpty() && cleanups.isEmpty())
        return std::nullopt;
    return Issue{.id = id.isNull() ? QUuid::createUuid() : id,
                 .url = url,
                 .isDirectory = parts.isFolder,
                 .misspellings = check.found,
                 .modified = modified(),
                 .cleanups = cleanups};
}

} // namespace scancheck
