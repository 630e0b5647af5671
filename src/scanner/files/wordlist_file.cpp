// The word-list text file, and the model's export and import of it.
#include "scanner/files/wordlist_file.h"

#include "model/text.h"
#include "scanner/scanner.h"

#include "scanner/files/file_panels.h"
#include "scanner/files/files_state.h"
#include "scanner/files/wordlist_state.h"

#include <QSet>
#include <QStringDecoder>

namespace WordListFile {
namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t');
}

// The import's trim: white space and straight double quotes at both ends, in any mix (` "Smith" `).
QString trimmedPiece(QStringView piece)
{
    QString text = piece.toString();
    for (;;) {
        QString next = Text::trimmed(Text::trimmed(text, Text::TrimSet::whitespace), u"\"");
        if (next.size() == text.size())
            return next;
        text = std::move(next);
    }
}

// A control character that no text file of words holds: everything of category Cc but the tab and the
// line breaks the import splits at.
bool isStrayControl(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || Text::isNewline(u))
        return false;
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

bool holdsStrayControl(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), isStrayControl);
}

// Whether the format character at `i` is the zero-width joiner of an emoji sequence, which shows as visible
// text: one between two pictographs ("👨‍👩‍👧"), the first of which may be followed by the emoji
// presentation
// selector U+FE0F or a skin tone ("🏳️‍🌈"). (The selector itself is a mark, not a format character.)
bool joinsEmoji(const QList<uint>& codePoints, qsizetype i)
{
    if (codePoints[i] != 0x200D || i == 0 || i + 1 == codePoints.size())
        return false;
    qsizetype before = i - 1;
    while (before > 0 && (codePoints[before] == 0xFE0F || Text::isEmojiModifier(codePoints[before])))
        --before;
    return Text::isExtendedPictographic(codePoints[before]) &&
           Text::isExtendedPictographic(codePoints[i + 1]);
}

std::optional<QString> decodeAs(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Stateless: a sequence cut off at the end is an error too. The byte-order mark is dropped.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || !QStringView(text).isValidUtf16())
        return std::nullopt;
    return text;
}

// Windows-1252, the superset of ISO Latin-1 that editors on Windows write: 0x80–0x9F are printable there
// (€, the curly quotes, the dashes). Its five undefined bytes become the undefined-byte mark.
DecodedText fromWindows1252(QByteArrayView bytes)
{
    constexpr char16_t undefined = undefinedByteMark;
    static constexpr char16_t high[32] = {
        0x20AC,    undefined, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020, 0x2021,    // 0x80
        0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, undefined, 0x017D, undefined, // 0x88
        undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013, 0x2014,    // 0x90
        0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, undefined, 0x017E, 0x0178};   // 0x98
    DecodedText decoded;
    decoded.text = QString(bytes.size(), Qt::Uninitialized);
    QChar* out = decoded.text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        const char16_t c = value >= 0x80 && value <= 0x9F ? high[value - 0x80] : char16_t(value);
        decoded.holdsUndefinedBytes |= c == undefined;
        *out++ = QChar(c);
    }
    return decoded;
}

} // namespace

qsizetype wordLength(const QString& word)
{
    return Text::characterCount(Text::nfc(word));
}

std::optional<QString> refusal(const QString& word)
{
    if (!QStringView(word).isValidUtf16())
        return QStringLiteral("it isn't well-formed text");
    if (word.startsWith(QLatin1Char('#')))
        return QStringLiteral("it starts with “#”");
    for (const QChar c : word) {
        if (c == QLatin1Char(','))
            return QStringLiteral("it holds a comma");
        if (c == QLatin1Char(';'))
            return QStringLiteral("it holds a semicolon");
        if (c == QLatin1Char('\t'))
            return QStringLiteral("it holds a tab");
        if (Text::isNewline(c.unicode()))
            return QStringLiteral("it holds a line break");
        if (isStrayControl(c))
            return QStringLiteral("it holds a control character");
    }
    if (word.startsWith(QLatin1Char('"')) || word.endsWith(QLatin1Char('"')))
        return QStringLiteral("it starts or ends with a double quote");
    const QList<uint> codePoints = word.toUcs4();
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        if (Text::isFormatCharacter(codePoints[i]) && !joinsEmoji(codePoints, i))
            return QStringLiteral("it holds an invisible formatting character");
    }
    // Many code points in few characters are combining marks piled on a letter; many characters are
    // a word that is too long, however many code points they take.
    const bool tooLong = wordLength(word) > maxWordLength;
    if (!tooLong && codePoints.size() > maxWordCodePoints)
        return QStringLiteral("it holds too many combining marks");
    if (tooLong)
        return QStringLiteral("it's longer than %1 characters").arg(maxWordLength);
    return std::nullopt;
}

QString shownWord(const QString& word)
{
    constexpr qsizetype shownCharacters = 40;
    const QList<qsizetype> bounds = Text::characterBoundaries(word);
    if (bounds.size() - 1 <= shownCharacters)
        return word;
    return word.left(bounds.at(shownCharacters)) + QStringLiteral("…");
}

void SkippedWords::add(const QString& word, const QString& reason)
{
    ++count_;
    if (shown_.size() < 3)
        shown_.append(QStringLiteral("“%1” (%2)").arg(shownWord(word), reason));
}

QString SkippedWords::note() const
{
    if (count_ == 0)
        return QString();
    return QStringLiteral(" %1 skipped: %2.").arg(count_).arg(shown_.join(QStringLiteral("; ")));
}

QByteArray exportText(const QStringList& words, const QString& dateText)
{
    QString text = QStringLiteral("# Quillvane — My Word List (%1 words, exported %2)\n")
                       .arg(words.size())
                       .arg(dateText);
    text += QStringLiteral(
        "# One word per line. Import it in Quillvane: Edit ▸ Settings ▸ My Word List ▸ Import….\n");
    if (words.isEmpty())
        text += QLatin1Char('\n');
    for (const QString& word : words)
        text += word + QLatin1Char('\n');
    return text.toUtf8();
}

std::optional<DecodedText> decode(const QByteArray& bytes)
{
    std::optional<QString> text;
    // UTF-32 LE starts like UTF-16 LE, so it is tested first.
    if (bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        text = decodeAs(QStringConverter::Utf32BE, bytes);
    else if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)))
        text = decodeAs(QStringConverter::Utf32LE, bytes);
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeAs(QStringConverter::Utf16BE, bytes);
    else if (bytes.startsWith("\xFF\xFE"))
        text = decodeAs(QStringConverter::Utf16LE, bytes);
    else
        text = Text::fromUtf8Strictly(bytes);
    // Windows-1252 decodes any bytes.
    std::optional<DecodedText> decoded = text ? DecodedText{std::move(*text)} : fromWindows1252(bytes);
    if (holdsStrayControl(decoded->text))
        return std::nullopt;
    return decoded;
}

std::optional<QString> importRefusal(const QString& piece, const DecodedText& decoded)
{
    if (decoded.holdsUndefinedBytes && piece.contains(QChar(undefinedByteMark)))
        return QStringLiteral("it holds a byte that stands for no character");
    return refusal(piece);
}

QStringList pieces(const QString& text)
{
    QStringList found;
    const QStringView all(text);
    qsizetype lineStart = 0;
    const auto takeLine = [&](qsizetype end) {
        const QStringView line = all.sliced(lineStart, end - lineStart);
        const QString trimmedLine = Text::trimmed(line, Text::TrimSet::whitespace);
        if (trimmedLine.isEmpty() || trimmedLine.startsWith(QLatin1Char('#')))
            return;
        qsizetype pieceStart = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i < line.size() && !isSeparator(line.at(i)))
                continue;
            QString piece = trimmedPiece(line.sliced(pieceStart, i - pieceStart));
            if (!piece.isEmpty())
                found.append(std::move(piece));
            pieceStart = i + 1;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Every line break is in the Basic Multilingual Plane, so one UTF-16 unit is enough to test.
        if (Text::isNewline(text.at(i).unicode())) {
            takeLine(i);
            lineStart = i + 1;
        }
    }
    takeLine(text.size());
    return found;
}

} // namespace WordListFile

// --- the model's export and import ---------------------------------------------------------------------

void Scanner::exportWordList()
{
    const std::optional<QString> path =
        FilesState::askWhereToSave(*this, QStringLiteral("Export My Word List"),
                                   QStringLiteral("Quillvane Word List.txt"), QStringLiteral("text/plain"));
    if (!path)
        return;

    const QByteArray bytes = WordListFile::exportText(personalWords_, dateText(clock().now()));
    const platform::FileError error = fileSystem().writeFileTheNameStandsFor(*path, bytes);
    if (error.failed()) {
        setWordListMessage(QStringLiteral("Couldn't save the word list: %1").arg(error.message));
        return;
    }
    const qsizetype count = personalWords_.size();
    setWordListMessage(QStringLiteral("Exported %1 word%2 to “%3”.")
                           .arg(count)
                           .arg(count == 1 ? QString() : QStringLiteral("s"))
                           .arg(lastPathComponent(QUrl::fromLocalFile(*path))));
}

void Scanner::importWordList()
{
    const std::optional<QString> chosen = FilesState::askForFileToRead(
        *this, QStringLiteral("Import a Word List"),
        QStringLiteral(
            "Choose a word list exported from Quillvane, or any text file with one word per line."),
        {QStringLiteral("text/plain"), QStringLiteral("text/csv"), platform::anyTextType,
         platform::anyFileType});
    if (!chosen)
        return;
    const QString& path = *chosen;
    const QString file = lastPathComponent(QUrl::fromLocalFile(path));

    // Only a regular file, and only up to the cap: a named pipe or a device gives "couldn't read" at once.
    const platform::FileContents contents = fileSystem().readFile(path, WordListFile::maxFileBytes);
    const std::optional<WordListFile::DecodedText> text =
        contents.error.ok() ? WordListFile::decode(contents.bytes) : std::nullopt;
    if (!text) {
        setWordListMessage(QStringLiteral("Couldn't read “%1”.").arg(file));
        return;
    }

    QSet<QString> known = wordListState_->personalSet_;
    QStringList added;
    WordListFile::SkippedWords skipped;
    for (const QString& piece : WordListFile::pieces(text->text)) {
        const QString lower = Text::wordKey(piece);
        if (known.contains(lower))
            continue;
        if (const std::optional<QString> reason = WordListFile::importRefusal(piece, *text)) {
            known.insert(lower); // named once however often the file repeats it
            skipped.add(piece, *reason);
            continue;
        }
        known.insert(lower);
        added.append(piece);
    }
    if (added.isEmpty()) {
        // Words left out for their length (or their form) are named: they are not on the list.
        setWordListMessage(
            skipped.count() == 0
                ? QStringLiteral("No new words in “%1”. Everything in it is already on your list.").arg(file)
                : QStringLiteral("No new words in “%1”.%2").arg(file, skipped.note()));
        return;
    }
    // A list that could not be saved would stay in memory and make every later save of the settings fail.
    if (const std::optional<QString> tooMany = WordListState::wordListRoomProblem(*this, added)) {
        setWordListMessage(QStringLiteral("Couldn't import “%1”: %2 Nothing was added.").arg(file, *tooMany));
        return;
    }

    setPersonalWords(WordListState::inListOrder(personalWords_ + added));
    QSet<QString> lowerCased;
    for (const QString& word : std::as_const(added))
        lowerCased.insert(Text::wordKey(word));
    // Unticks the words and drops them from the results; the selection moves on as after any change.
    removeWordsFromResults(lowerCased);
    setWordListMessage(QStringLiteral("Imported %1 new word%2 from “%3”.%4")
                           .arg(added.size())
                           .arg(added.size() == 1 ? QString() : QStringLiteral("s"))
                           .arg(file, skipped.note()));
}
