/*
 * Turns raw dictionary entries into one-line definitions and remembers the outcome per word. A
 * request is normalised to a lower-case key and filtered, then answered from the table of hits or
 * of misses; failing both, the key goes to the installed source and the entry it returns is cut
 * down by a chain of pattern removals. Source and tables share one state object, so replacing the
 * source also empties both tables.
 */
#include "model/definitions.h"

#include "model/nametools_spacing.h"
#include "model/text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace WordDefinitions {

namespace {

using NameTools::detail::allMatches;
using NameTools::detail::replaceAllMatches;

// Both limits count user-perceived characters. The gap leaves room for the ellipsis: a cut sense
// has at most 107 + 1 characters.
constexpr qsizetype maxSenseLength = 110;
constexpr qsizetype keptWhenCut = 107;

struct State
{
    EntrySource source;            // none until the application gives one
    QHash<QString, QString> cache; // lower-cased word -> short definition
    QSet<QString> missing;         // lower-cased words without a usable definition
};

State& state()
{
    static State shared;
    return shared;
}

bool hasLetter(const QString& text)
{
    const QStringList characters = Text::characters(text);
    return std::any_of(characters.cbegin(), characters.cend(),
                       [](const QString& character) { return Text::isLetter(character); });
}

QString trimmedAll(const QString& text)
{
    return Text::trimmed(text, Text::TrimSet::whitespaceAndNewlines);
}

} // namespace

std::optional<QString> shorten(const QString& entry)
{
    // Runs of white space, line ends included, become one space first, because the patterns and
    // terminators below expect single spaces.
    QString text = trimmedAll(replaceAllMatches(entry, QStringLiteral("\\s+"), QStringLiteral(" ")));

    // Headword and pronunciation: "apple | ˈap(ə)l | …".
    text = replaceAllMatches(text, QStringLiteral("^[^|]{1,60}\\|[^|]{0,80}\\|\\s*"), QString());

    QString partOfSpeech;
    const QStringList named = allMatches(
        text, QStringLiteral("^(plural noun|proper noun|noun|verb|adjective|adverb|pronoun|preposition|"
                             "conjunction|exclamation|abbreviation|prefix|suffix|determiner|contraction|"
                             "symbol)\\b\\s*"));
    // The match includes the spaces after the label, so cutting its full length leaves the text at
    // the sense. The word boundary keeps "adverbial" from being read as "adverb".
    if (!named.isEmpty() && !named.first().isEmpty()) {
        partOfSpeech = trimmedAll(named.first());
        text = text.mid(named.first().size());
    }

    // Up to three labels before the sense: "[mass noun]", "(of a person)", a sense number, "informal"…
    for (int pass = 0; pass < 3; ++pass)
        text = replaceAllMatches(
            text,
            QStringLiteral("^(\\[[^\\]]*\\]|\\([^)]*\\)|\\d+|informal|British|North American|"
                           "chiefly [A-Z][a-z]+( [A-Z][a-z]+)?)\\s*"),
            QString());

    // The first sense ends at the earliest terminator; one found only at the very start does not count.
    qsizetype end = text.size();
    // "1 the round fruit: an apple pie" has lost its "1 " by now and ends at the colon, giving
    // "the round fruit".
    for (const QString& terminator : {QStringLiteral(":"), QStringLiteral(" | "), QStringLiteral(" • "),
                                      QStringLiteral(";"), QStringLiteral(". "), QStringLiteral(" 2 ")}) {
        const qsizetype at = text.indexOf(terminator);
        if (at > 0)
            end = std::min(end, at);
    }
    text = trimmedAll(text.left(end));
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);

    const QList<qsizetype> boundaries = Text::characterBoundaries(text);
    if (boundaries.size() - 1 > maxSenseLength) {
        QString piece = text.left(boundaries[keptWhenCut]);
        // Cuts back to the last space so that no word is left half; a piece without a space keeps
        // its 107 characters.
        if (const qsizetype space = piece.lastIndexOf(QLatin1Char(' ')); space >= 0)
            piece = piece.left(space);
        text = piece + QStringLiteral("…");
    }

    if (text.isEmpty())
        return std::nullopt;
    if (partOfSpeech.isEmpty())
        return text;
    return partOfSpeech + QStringLiteral(" · ") + text;
}

std::optional<QString> full(const QString& word)
{
    // Calling an empty std::function would throw, so a missing source is answered as no entry.
    const EntrySource& source = state().source;
    return source ? source(word) : std::nullopt;
}

std::optional<QString> shortDefinition(const QString& word, SpellLanguage language)
{
    const QString key = Text::lower(Text::trimmed(word, Text::TrimSet::whitespace));
    if (key.isEmpty() || key.contains(QLatin1Char(' ')) || !hasLetter(key))
        return std::nullopt;
    // Rejected requests return before the tables are touched: a word asked for in another language
    // is not marked as missing for English.
    if (language != SpellLanguage::english)
        return std::nullopt;

    State& tables = state();
    if (const auto hit = tables.cache.constFind(key); hit != tables.cache.cend())
        return *hit;
    if (tables.missing.contains(key))
        return std::nullopt;

    if (const auto entry = full(key)) {
        if (auto definition = shorten(*entry)) {
            tables.cache.insert(key, *definition);
            return definition;
        }
    }
    tables.missing.insert(key);
    return std::nullopt;
}

void setEntrySource(EntrySource source)
{
    State& tables = state();
    tables.source = std::move(source);
    // Words missed before this source came would otherwise stay missing.
    tables.cache.clear();
    tables.missing.clear();
}

} // namespace WordDefinitions
