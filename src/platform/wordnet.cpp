#include "platform/wordnet.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <utility>

namespace platform {

namespace {

using PartOfSpeech = WordNet::PartOfSpeech;

constexpr std::array<PartOfSpeech, 4> allParts = {PartOfSpeech::noun, PartOfSpeech::verb,
                                                  PartOfSpeech::adjective, PartOfSpeech::adverb};

// No line of WordNet 3.0 is longer than 13,000 bytes; anything longer is a damaged file.
constexpr qint64 maxLineLength = 64 * 1024;
// Longer than any lemma; a longer text is not looked for at all.
constexpr qsizetype maxLemmaLength = 128;
// The largest list of WordNet 3.0 has 38 KB.
constexpr qint64 maxExceptionListSize = 4 * 1024 * 1024;
// Index lines are mostly under 100 bytes, data lines a few hundred.
constexpr qint64 readPiece = 512;

const char* fileSuffix(PartOfSpeech partOfSpeech)
{
    switch (partOfSpeech) {
    case PartOfSpeech::noun:
        return "noun";
    case PartOfSpeech::verb:
        return "verb";
    case PartOfSpeech::adjective:
        return "adj";
    case PartOfSpeech::adverb:
        return "adv";
    }
    return "noun";
}

// WordNet's detachment rules (its "morphy"): an ending and what replaces it.
struct SuffixRule
{
    const char* ending;
    const char* replacement;
};

QList<SuffixRule> suffixRules(PartOfSpeech partOfSpeech)
{
    switch (partOfSpeech) {
    case PartOfSpeech::noun:
        return {{"s", ""},      {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
    case PartOfSpeech::verb:
        return {{"s", ""},   {"ies", "y"}, {"es", "e"},  {"es", ""},
                {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
    case PartOfSpeech::adjective:
        return {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};
    case PartOfSpeech::adverb:
        return {}; // adverbs have their exception list only
    }
    return {};
}

// Byte order, as the index files are sorted.
int compareBytes(const QByteArray& a, const QByteArray& b)
{
    const auto length = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QByteArray firstField(const QByteArray& line)
{
    const auto space = line.indexOf(' ');
    return space < 0 ? line : line.left(space);
}

// The form in which WordNet spells its lemmas: lower case, "_" for a space, the straight apostrophe.
QByteArray lemmaKey(const QString& word)
{
    QString key = word.trimmed().toLower();
    key.replace(QChar(u'’'), QChar(u'\''));
    key.replace(QChar(u' '), QChar(u'_'));
    return key.toUtf8();
}

bool isDecimal(const QByteArray& field)
{
    return !field.isEmpty() &&
           std::all_of(field.cbegin(), field.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// The line that starts at the position, without its line end; none when it cannot be read whole.
// Read in small pieces: QIODevice::readLine with a limit sets up a buffer of the whole limit per call.
std::optional<QByteArray> lineAt(QFile& file, qint64 position)
{
    if (!file.seek(position))
        return std::nullopt;
    QByteArray line;
    while (line.size() < maxLineLength) {
        const QByteArray piece = file.read(readPiece);
        if (piece.isEmpty())
            break; // the end of the file ends the line too
        if (const auto end = piece.indexOf('\n'); end >= 0) {
            line += piece.left(end);
            return line;
        }
        line += piece;
    }
    if (line.isEmpty() || line.size() >= maxLineLength)
        return std::nullopt;
    return line;
}

// The first position at or after `position` where a line starts (the file's size when none does).
std::optional<qint64> lineStartFrom(QFile& file, qint64 position)
{
    if (position == 0)
        return 0;
    if (!file.seek(position - 1))
        return std::nullopt;
    qint64 at = position - 1;
    while (at - position < maxLineLength) {
        const QByteArray piece = file.read(readPiece);
        if (piece.isEmpty())
            return file.size();
        if (const auto end = piece.indexOf('\n'); end >= 0)
            return at + end + 1;
        at += piece.size();
    }
    return std::nullopt;
}

// The position of the first line whose first field is not below the key (the file's size when every
// line is). The lines still in question are those that start in [low, high); every line that starts
// at or after high is known not to be below the key. The licence lines at the top of WordNet's files
// start with spaces, so they sort before every word.
std::optional<qint64> lowerBound(QFile& file, const QByteArray& key)
{
    qint64 low = 0;
    qint64 high = file.size();
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        const auto start = lineStartFrom(file, middle);
        if (!start)
            return std::nullopt;
        if (*start >= high) {
            high = middle;
            continue;
        }
        const auto line = lineAt(file, *start);
        if (!line)
            return std::nullopt;
        if (compareBytes(firstField(*line), key) < 0)
            low = *start + line->size() + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

struct WordNet::Files
{
    QFile index;
    QFile data;
    QHash<QByteArray, QList<QByteArray>> exceptions; // inflected form -> base forms
    bool opened = false;
    bool usable = false;
};

QString WordNet::defaultFolder()
{
    return QStringLiteral("/usr/share/wordnet");
}

WordNet::WordNet(QString folder) : folder_(std::move(folder)) {}

WordNet::~WordNet() = default;

QString WordNet::name(PartOfSpeech partOfSpeech)
{
    switch (partOfSpeech) {
    case PartOfSpeech::noun:
        return QStringLiteral("noun");
    case PartOfSpeech::verb:
        return QStringLiteral("verb");
    case PartOfSpeech::adjective:
        return QStringLiteral("adjective");
    case PartOfSpeech::adverb:
        return QStringLiteral("adverb");
    }
    return {};
}

WordNet::Files& WordNet::files(PartOfSpeech partOfSpeech)
{
    auto& slot = files_[static_cast<std::size_t>(partOfSpeech)];
    if (!slot)
        slot = std::make_unique<Files>();
    Files& files = *slot;
    if (files.opened)
        return files;
    files.opened = true;
    const QString suffix = QString::fromLatin1(fileSuffix(partOfSpeech));
    files.index.setFileName(folder_ + QStringLiteral("/index.") + suffix);
    files.data.setFileName(folder_ + QStringLiteral("/data.") + suffix);
    files.usable = files.index.open(QIODevice::ReadOnly) && files.data.open(QIODevice::ReadOnly);

    // "<inflected form> <base form> [<base form> …]" per line; a missing list only means no exceptions.
    QFile exceptions(folder_ + QLatin1Char('/') + suffix + QStringLiteral(".exc"));
    if (files.usable && exceptions.open(QIODevice::ReadOnly) && exceptions.size() < maxExceptionListSize) {
        const QList<QByteArray> lines = exceptions.readAll().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2 && !fields.first().isEmpty())
                files.exceptions[fields.first()].append(fields.mid(1));
        }
    }
    return files;
}

std::optional<QByteArray> WordNet::indexLine(PartOfSpeech partOfSpeech, const QByteArray& lemma)
{
    if (lemma.isEmpty() || lemma.size() > maxLemmaLength)
        return std::nullopt;
    Files& files = this->files(partOfSpeech);
    if (!files.usable)
        return std::nullopt;
    const auto position = lowerBound(files.index, lemma);
    if (!position || *position >= files.index.size())
        return std::nullopt;
    auto line = lineAt(files.index, *position);
    if (!line || firstField(*line) != lemma)
        return std::nullopt;
    return line;
}

int WordNet::firstSenseCount(PartOfSpeech partOfSpeech, const QByteArray& lemma)
{
    if (!senseCounts_) {
        senseCounts_ = std::make_unique<QFile>(folder_ + QStringLiteral("/cntlist.rev"));
        if (!senseCounts_->open(QIODevice::ReadOnly))
            return 0;
    }
    if (!senseCounts_->isOpen())
        return 0;
    // "<lemma>%<type>:<file>:<id>:<head>:<head id> <sense number> <count>", sorted by the sense key; the
    // type is 1 noun, 2 verb, 3 adjective, 4 adverb, 5 adjective satellite.
    const QByteArray prefix = lemma + '%';
    auto position = lowerBound(*senseCounts_, prefix);
    if (!position)
        return 0;
    int count = 0;
    for (int lines = 0; lines < 1000; ++lines) {
        const auto line = lineAt(*senseCounts_, *position);
        if (!line || !line->startsWith(prefix))
            break;
        *position += line->size() + 1;
        const QList<QByteArray> fields = line->simplified().split(' ');
        if (fields.size() != 3 || fields[1] != "1" || line->size() <= prefix.size())
            continue;
        const char type = line->at(prefix.size());
        const bool matches = (partOfSpeech == PartOfSpeech::noun && type == '1') ||
                             (partOfSpeech == PartOfSpeech::verb && type == '2') ||
                             (partOfSpeech == PartOfSpeech::adjective && (type == '3' || type == '5')) ||
                             (partOfSpeech == PartOfSpeech::adverb && type == '4');
        if (matches)
            count = std::max(count, fields[2].toInt());
    }
    return count;
}

std::optional<QString> WordNet::gloss(PartOfSpeech partOfSpeech, qint64 offset)
{
    Files& files = this->files(partOfSpeech);
    if (!files.usable)
        return std::nullopt;
    const auto line = lineAt(files.data, offset);
    // A data line begins with its own offset: anything else means the index points at the wrong place.
    if (!line || firstField(*line).toLongLong() != offset)
        return std::nullopt;
    const auto bar = line->indexOf(" | ");
    if (bar < 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(line->mid(bar + 3)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QStringList WordNet::baseForms(const QString& word, PartOfSpeech partOfSpeech)
{
    const QByteArray key = lemmaKey(word);
    if (key.isEmpty() || key.size() > maxLemmaLength)
        return {};
    QList<QByteArray> forms;
    const auto addIfListed = [&](const QByteArray& form) {
        if (!form.isEmpty() && !forms.contains(form) && indexLine(partOfSpeech, form))
            forms.append(form);
    };
    addIfListed(key);

    Files& files = this->files(partOfSpeech);
    if (const auto exception = files.exceptions.constFind(key); exception != files.exceptions.cend()) {
        for (const QByteArray& form : *exception)
            addIfListed(form);
    } else {
        // Nouns ending in "ss" (glass) and very short words are never taken as plurals.
        const bool keepWhole = partOfSpeech == PartOfSpeech::noun && (key.endsWith("ss") || key.size() <= 2);
        if (!keepWhole) {
            for (const SuffixRule& rule : suffixRules(partOfSpeech)) {
                const auto endingLength = qsizetype(qstrlen(rule.ending));
                if (key.endsWith(rule.ending) && key.size() > endingLength)
                    addIfListed(key.chopped(endingLength) + rule.replacement);
            }
        }
    }

    QStringList result;
    for (const QByteArray& form : std::as_const(forms))
        result.append(QString::fromUtf8(form));
    return result;
}

QList<WordNet::Entry> WordNet::lookUp(const QString& word)
{
    const QString key = QString::fromUtf8(lemmaKey(word));
    struct Found
    {
        Entry entry;
        bool isWordItself;
    };
    QList<Found> found;
    for (const PartOfSpeech partOfSpeech : allParts) {
        const QStringList forms = baseForms(word, partOfSpeech);
        if (forms.isEmpty())
            continue;
        const auto line = indexLine(partOfSpeech, forms.first().toUtf8());
        if (!line)
            continue;
        // lemma pos synset_cnt p_cnt [pointer symbols…] sense_cnt tagsense_cnt synset_offset…
        const QList<QByteArray> fields = line->simplified().split(' ');
        if (fields.size() < 6 || !isDecimal(fields[2]) || !isDecimal(fields[3]))
            continue;
        const qsizetype synsets = fields[2].toLongLong();
        const qsizetype pointers = fields[3].toLongLong();
        const qsizetype tagged = 4 + pointers + 1;
        const qsizetype firstOffset = tagged + 1;
        if (firstOffset + synsets > fields.size() || !isDecimal(fields[tagged]))
            continue;
        Entry entry{.partOfSpeech = partOfSpeech,
                    .lemma = QString::fromUtf8(fields[0]).replace(QChar(u'_'), QChar(u' ')),
                    .senses = {},
                    .taggedSenses = fields[tagged].toInt(),
                    .firstSenseCount = firstSenseCount(partOfSpeech, fields[0])};
        for (qsizetype i = 0; i < synsets; ++i) {
            if (!isDecimal(fields[firstOffset + i]))
                continue;
            if (auto text = gloss(partOfSpeech, fields[firstOffset + i].toLongLong()))
                entry.senses.append(*text);
        }
        if (!entry.senses.isEmpty())
            found.append({std::move(entry), forms.first() == key});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.isWordItself != b.isWordItself)
            return a.isWordItself;
        if (a.entry.firstSenseCount != b.entry.firstSenseCount)
            return a.entry.firstSenseCount > b.entry.firstSenseCount;
        return a.entry.taggedSenses > b.entry.taggedSenses;
    });
    QList<Entry> entries;
    for (Found& item : found)
        entries.append(std::move(item.entry));
    return entries;
}

std::optional<QString> WordNet::entryText(const QString& word)
{
    const QList<Entry> entries = lookUp(word);
    if (entries.isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const Entry& entry : entries) {
        QString part = name(entry.partOfSpeech);
        if (entry.senses.size() == 1) {
            part += QLatin1Char(' ') + entry.senses.first();
        } else {
            for (qsizetype i = 0; i < entry.senses.size(); ++i)
                part += QStringLiteral(" %1 %2").arg(i + 1).arg(entry.senses[i]);
        }
        parts.append(part);
    }
    return entries.first().lemma + QStringLiteral(" | | ") + parts.join(QStringLiteral(" | "));
}

WordDefinitions::EntrySource wordNetEntries(const QString& folder)
{
    // Shared by the copies of the source; the files open on the first look-up.
    auto reader = std::make_shared<std::unique_ptr<WordNet>>();
    return [reader, folder](const QString& word) -> std::optional<QString> {
        if (!*reader)
            *reader = std::make_unique<WordNet>(folder);
        return (*reader)->entryText(word);
    };
}

} // namespace platform
