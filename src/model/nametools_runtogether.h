#pragma once

// NameTools: cutting a word with missing spaces into known words, and the edit distance that tells
// whether a spell checker's guess is close to a word.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

namespace NameTools {

// Answers whether a lower-case piece of three or more letters is a correctly spelled word.
using WordTest = std::function<bool(const QString& piece)>;

// The English words of one or two letters that may stand as pieces of a split.
const QSet<QString>& shortWords();
// Such words per language code ("en", "es", "fr", "de"); all lower case.
const QHash<QString, QSet<QString>>& shortWordsByLanguage();

// The best ways to cut `word` into known words, best first, at most `maxResults` of them. Each split
// is a list of two or more lower-case pieces that joined give the lower-cased word (in composed form).
// Pieces of one or two letters must be short words of `language` (English when the code is unknown);
// longer ones are asked of `isWord`, at most once per distinct piece. Words of fewer than 6 or more
// than 60 characters, or with anything but letters, give no split.
QList<QStringList> splitRunTogether(const QString& word, int maxResults, const QString& language,
                                    const WordTest& isWord);
// The same with at most 3 splits in English.
QList<QStringList> splitRunTogether(const QString& word, const WordTest& isWord);

// The Levenshtein distance over user-perceived characters (canonically equivalent characters are
// equal; case counts). When the character counts differ by more than `limit`, `limit` + 1 is returned
// at once; otherwise the true distance, which may exceed `limit`.
int editDistance(const QString& a, const QString& b, int limit = std::numeric_limits<int>::max());

} // namespace NameTools
