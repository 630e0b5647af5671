#include "model/nametools_display.h"

#include "model/nametools.h"
#include "model/text.h"
#include "model/types.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace NameTools {
namespace {

// The characters of a text as written and canonically composed, so that an accent written apart matches
// the same accent written together.
struct Characters
{
    QStringList text;  // as written
    QStringList exact; // NFC

    explicit Characters(const QString& source) : text(Text::characters(source))
    {
        exact.reserve(text.size());
        for (const QString& c : std::as_const(text))
            exact.append(Text::nfc(c));
    }
};

// Marks every occurrence of `word` in the first `stemLength` characters of the name that starts and ends
// at a word boundary. The boundaries judge the word's own case, not the matched characters'.
bool markOccurrences(Characters& name, qsizetype stemLength, Characters& word, bool ignoreCase,
                     QList<bool>& marks)
{
    const qsizetype n = word.text.size();
    if (n == 0 || n > stemLength)
        return false;
    // Ignoring case compares the lower case of the whole stretch, as a word is lower-cased: a final
    // sigma lower-cases to "ς" only at the end of a word.
    const QString wordKey = ignoreCase ? Text::wordKey(word.text.join(QString())) : QString();
    const bool wordStartsCapital = Text::isCapital(word.text.first());
    const bool wordEndsLower = Text::isLowerCaseLetter(word.text.last());
    const qsizetype nameLength = name.text.size();

    bool markedAny = false;
    for (qsizetype i = 0; i + n <= stemLength; ++i) {
        bool matches = true;
        if (ignoreCase) {
            QString stretch;
            for (qsizetype k = 0; k < n; ++k)
                stretch += name.text[i + k];
            matches = Text::wordKey(stretch) == wordKey;
        } else {
            for (qsizetype k = 0; k < n && matches; ++k)
                matches = name.exact[i + k] == word.exact[k];
        }
        if (!matches)
            continue;
        if (i > 0) {
            const QString& before = name.text[i - 1];
            if (Text::isLetter(before) && !(Text::isLowerCaseLetter(before) && wordStartsCapital))
                continue;
        }
        if (i + n < nameLength) {
            const QString& after = name.text[i + n];
            if (Text::isLetter(after) && !(Text::isCapital(after) && wordEndsLower))
                continue;
        }
        for (qsizetype k = i; k < i + n; ++k)
            marks[k] = true;
        markedAny = true;
    }
    return markedAny;
}

} // namespace

QList<NameRun> highlighted(const QUrl& url, const QStringList& words)
{
    const QString name = lastPathComponent(url);
    if (name.isEmpty())
        return {};
    Characters nameChars(name);
    const qsizetype stemLength = std::min(Text::characterCount(splitName(url).stem), nameChars.text.size());
    QList<bool> marks(nameChars.text.size(), false);

    QSet<QString> seen;
    for (const QString& word : words) {
        if (seen.contains(word))
            continue;
        seen.insert(word);
        Characters wordChars(word);
        if (!markOccurrences(nameChars, stemLength, wordChars, false, marks))
            markOccurrences(nameChars, stemLength, wordChars, true, marks);
    }

    QList<NameRun> runs;
    for (qsizetype i = 0; i < nameChars.text.size(); ++i) {
        if (runs.isEmpty() || runs.last().highlighted != marks[i])
            runs.append(NameRun{.text = QString(), .highlighted = marks[i]});
        runs.last().text += nameChars.text[i];
    }
    return runs;
}

QString oneLine(QString text)
{
    // Symbols that the common desktop fonts have (the Control Pictures block mostly is not in them).
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QChar(u'\u23CE'); // ⏎
        else if (u == u'\t')
            c = QChar(u'\u21E5'); // ⇥
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = QChar(u'\uFFFD');
    }
    return text;
}

QString tooltip(const QUrl& url, bool marked)
{
    QString text = oneLine(lastPathComponent(url)) + QStringLiteral("\n\nIn: ") + oneLine(parentPath(url));
    if (marked)
        text += QStringLiteral("\n\nMarked for deletion");
    return text;
}

QString csv(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (QString field : fields)
        quoted.append(QLatin1Char('"') + field.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                      QLatin1Char('"'));
    return quoted.join(QLatin1Char(','));
}

} // namespace NameTools
