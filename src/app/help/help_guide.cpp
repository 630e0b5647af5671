/*
 * Reads the help's JSON files into topics and prepares them for display and search. A read goes
 * from the contents file to each topic's blocks and down to single texts, whose names in braces
 * are replaced by values on the way. Failures travel up as Unreadable exceptions, gaining context
 * at each level: a broken topic file costs that topic its blocks, a broken contents file replaces
 * the whole help by one topic. The bundled help is read once, then fitted to the build and joined
 * with the edition's topics; both results are kept for the life of the process.
 */
#include "app/help/help_guide.h"

#include "model/brand.h"
#include "model/shortcuts.h"
#include "updates/edition.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <utility>

// The help's files are compiled into the program; the initialiser of a static library's resources is
// dropped by the linker unless it is called.
static void initialiseHelpResources()
{
    // The static makes the registration run once, however often this is called. The function
    // stands outside every namespace because Q_INIT_RESOURCE declares the initialiser where it is
    // used, and inside a namespace the linker would not find it.
    static const bool done = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Gives an address as people write it. Dropping the scheme leaves the two slashes before the host,
// so "//host/page" still needs the loop to become "host/page".
QString withoutScheme(const QUrl& url)
{
    QString text = url.toString(QUrl::RemoveScheme | QUrl::StripTrailingSlash);
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    return text;
}

// The values that the help's texts name in braces: "{app}", "{key:undo}" (the keys of a command that
// the help speaks of, from the shortcut table). A release of What's New is headed "{app} {version} (build
// {build})", in the scheme the product states its own version in.
std::optional<QString> valueOf(QStringView name)
{
    // A name with this prefix is settled here: an unknown command returns nothing at once and is
    // not looked up in the second table. The prefix is four characters long, hence mid(4) below.
    // Keys are compared with case.
    if (name.startsWith(u"key:")) {
        using Shortcuts::Command;
        static const std::pair<const char*, Command> commands[] = {
            {"chooseFolder", Command::chooseFolder},
            {"home", Command::home},
            {"showByName", Command::showByName},
            {"showByWord", Command::showByWord},
            {"showAllItems", Command::showAllItems},
            {"undo", Command::undo},
            {"scanAgain", Command::scanAgain},
            {"stopScanning", Command::stopScanning},
            {"findReplace", Command::findReplace},
            {"tidyUp", Command::tidyUp},
            {"changeCase", Command::changeCase},
            {"numberDate", Command::numberDate},
            {"quickLook", Command::quickLook},
            {"revealInFileManager", Command::revealInFileManager},
            {"copyName", Command::copyName},
            {"toggleDeletionMark", Command::toggleDeletionMark},
            {"moveMarkedToTrash", Command::moveMarkedToTrash},
            {"exportResults", Command::exportResults},
            {"help", Command::help},
            {"settings", Command::settings},
            {"expandRenameTools", Command::expandRenameTools},
            {"undoTyping", Command::undoTyping},
        };
        for (const auto& [key, command] : commands) {
            if (name.mid(4) == QLatin1String(key))
                return Shortcuts::text(command);
        }
        return std::nullopt;
    }
    // The table holds functions, not texts, so a value is fetched only when a text names it.
    // Lambdas adapt the sources that do not already have this signature; they capture nothing,
    // which lets them convert to plain function pointers.
    static const std::pair<const char*, QString (*)()> values[] = {
        {"app", &Brand::appName},
        {"version", &Brand::version},
        {"build", &Brand::build},
        {"copyright", [] { return Brand::copyright(); }},
        {"copyrightNotice", &Brand::copyrightNotice},
        {"companyLine", &Brand::companyLine},
        {"townLine", &Brand::townLine},
        {"supportEmail", &Brand::supportEmail},
        {"supportPhone", &Brand::supportPhone},
        {"onlineDictionaryName", &Brand::onlineDictionaryName},
        {"website", [] { return Brand::website().toString(); }},
        {"websiteAddress", [] { return withoutScheme(Brand::website()); }},
        {"storePage", [] { return Brand::storePage().toString(); }},
        {"storePageAddress", [] { return withoutScheme(Brand::storePage()); }},
        {"editionStartupHelp", &Edition::startupHelp},
        {"editionTabTitle", &Edition::settingsTabTitle},
        {"editionTabHelp", &Edition::settingsTabHelp},
    };
    for (const auto& [key, value] : values) {
        if (name == QLatin1String(key))
            return value();
    }
    return std::nullopt;
}

// Why a file of the help could not be used.
struct Unreadable
{
    // Starts as the bare reason and gets its place put in front as the exception is rethrown, for
    // example "topics/home.json: block 3: “{foo}” names no known value".
    QString why;
};

// Fills in the values a text names, in one pass, so that a value can never be read as a name.
QString expanded(const QString& text)
{
    // Matches letters, with at most one colon between them. Braces around anything else, such as
    // "{1}" or "{ app }", are ordinary text, while a well-formed but unknown name is an error.
    static const QRegularExpression named(QStringLiteral("\\{([A-Za-z]+(?::[A-Za-z]+)?)\\}"));
    QString result;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = named.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<QString> value = valueOf(match.capturedView(1));
        if (!value)
            throw Unreadable{QStringLiteral("“%1” names no known value").arg(match.captured(0))};
        // Positions refer to the source text, never to the result, so the length of a value does
        // not matter. For "About {app}!" the match starts at 6: "About " is copied, the value
        // added and done becomes 11, leaving "!" for the tail.
        result += QStringView(text).mid(done, match.capturedStart() - done);
        result += *value;
        done = match.capturedEnd();
    }
    // Copies what follows the last name, or the whole text when it names nothing.
    result += QStringView(text).mid(done);
    return result;
}

// Requires a non-empty JSON string and expands it. A missing member arrives as an undefined value
// and fails the same check. The caller's description goes in front of an expansion error, since
// expanded() does not know where its text came from.
QString textOf(const QJsonValue& value, const QString& what)
{
    if (!value.isString() || value.toString().isEmpty())
        throw Unreadable{what + QStringLiteral(" is not a text")};
    try {
        return expanded(value.toString());
    } catch (const Unreadable& problem) {
        throw Unreadable{what + QStringLiteral(": ") + problem.why};
    }
}

// An empty list is refused like a missing one, and one bad item fails the whole list. Items share
// the same description, so the message does not say which of them was at fault.
QStringList textsOf(const QJsonValue& value, const QString& what)
{
    if (!value.isArray() || value.toArray().isEmpty())
        throw Unreadable{what + QStringLiteral(" is not a list of texts")};
    QStringList texts;
    for (const QJsonValue& item : value.toArray())
        texts << textOf(item, what);
    return texts;
}

// A block is an object of one member, named by its kind: {"paragraph": "…"}, {"steps": ["…", …]},
// {"table": [["label", "description"], …]}, {"link": {"label": "…", "url": "https://…"}}.
HelpBlock blockOf(const QJsonValue& value, qsizetype number)
{
    const QString what = QStringLiteral("block %1").arg(number);
    const QJsonObject object = value.toObject();
    // A value that is no object converts to an empty one, so its size of 0 is refused here too.
    // Past this check begin() can be used without testing for the end.
    if (object.size() != 1)
        throw Unreadable{what + QStringLiteral(" is not one kind of block")};
    const QString kind = object.begin().key();
    const QJsonValue content = object.begin().value();
    if (kind == QLatin1String("paragraph"))
        return HelpBlock::paragraph(textOf(content, what));
    if (kind == QLatin1String("heading"))
        return HelpBlock::heading(textOf(content, what));
    if (kind == QLatin1String("tip"))
        return HelpBlock::tip(textOf(content, what));
    if (kind == QLatin1String("steps"))
        return HelpBlock::steps(textsOf(content, what));
    if (kind == QLatin1String("bullets"))
        return HelpBlock::bullets(textsOf(content, what));
    if (kind == QLatin1String("table")) {
        if (!content.isArray() || content.toArray().isEmpty())
            throw Unreadable{what + QStringLiteral(" is not a list of rows")};
        QList<std::pair<QString, QString>> rows;
        for (const QJsonValue& row : content.toArray()) {
            // A row goes through textsOf(), so both cells must be non-empty texts and may name
            // values in braces.
            const QStringList cells = textsOf(row, what);
            if (cells.size() != 2)
                throw Unreadable{what + QStringLiteral(" has a row that is not a label and a description")};
            rows.append({cells[0], cells[1]});
        }
        return HelpBlock::table(std::move(rows));
    }
    if (kind == QLatin1String("link")) {
        const QJsonObject link = content.toObject();
        // The address is expanded before it is parsed, so it may be given as a name in braces.
        // Strict parsing makes a malformed address invalid instead of letting Qt repair it.
        const QUrl url(textOf(link.value(QLatin1String("url")), what), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https"))
            throw Unreadable{what + QStringLiteral(" does not link to a web page")};
        return HelpBlock::link(textOf(link.value(QLatin1String("label")), what), url);
    }
    throw Unreadable{what + QStringLiteral(" is of no known kind (“%1”)").arg(kind)};
}

QJsonObject objectIn(const QString& folder, const QString& file)
{
    QFile input(folder + QLatin1Char('/') + file);
    // Any failure to open the file is reported as missing, not only its absence.
    if (!input.open(QIODevice::ReadOnly))
        throw Unreadable{file + QStringLiteral(" is missing")};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(input.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw Unreadable{
            QStringLiteral("%1: %2 at character %3").arg(file, error.errorString()).arg(error.offset)};
    if (!document.isObject())
        throw Unreadable{file + QStringLiteral(" holds no object")};
    return document.object();
}

QList<HelpBlock> blocksIn(const QString& folder, const QString& file)
{
    // A missing "blocks" member gives an undefined value, which the next check refuses.
    const QJsonValue blocks = objectIn(folder, file).value(QLatin1String("blocks"));
    if (!blocks.isArray() || blocks.toArray().isEmpty())
        throw Unreadable{file + QStringLiteral(" has no blocks")};
    QList<HelpBlock> list;
    qsizetype number = 1;
    for (const QJsonValue& block : blocks.toArray()) {
        try {
            // The number is counted from 1 for the messages. The first bad block ends the reading,
            // so a topic has all its blocks or none of them.
            list << blockOf(block, number++);
        } catch (const Unreadable& problem) {
            throw Unreadable{file + QStringLiteral(": ") + problem.why};
        }
    }
    return list;
}

// A topic that could not be read keeps its place and says so, rather than showing nothing.
QList<HelpBlock> unreadableTopic(const QString& why)
{
    // The reason is put in as it is, without expanded(): it may quote an unknown name in braces,
    // which would throw again.
    return {HelpBlock::paragraph(QStringLiteral("**This topic could not be read.**")),
            HelpBlock::paragraph(why)};
}

// The topics of a list of the contents, each with its blocks from topics/<id>.json.
QList<HelpTopic> topicsIn(const QString& folder, const QJsonValue& list, const QStringList& groups,
                          QStringList& problems)
{
    // Throws past the topic loop, so read() gives up the whole contents. Both lists must therefore
    // be present in contents.json, but an empty one is accepted.
    if (!list.isArray())
        throw Unreadable{QStringLiteral("contents.json lists no topics")};
    QList<HelpTopic> topics;
    for (const QJsonValue& entry : list.toArray()) {
        const QJsonObject fields = entry.toObject();
        HelpTopic topic;
        topic.id = fields.value(QLatin1String("id")).toString();
        // The identifier becomes part of a file name below, so this form keeps slashes and dots
        // out of it. A missing identifier reads as an empty string, which the "+" refuses.
        static const QRegularExpression idForm(QStringLiteral("^[a-z0-9]+$"));
        if (!idForm.match(topic.id).hasMatch())
            throw Unreadable{QStringLiteral("contents.json lists a topic without a plain identifier")};
        const QString what = QStringLiteral("the topic “%1” of contents.json").arg(topic.id);
        topic.title = textOf(fields.value(QLatin1String("title")), what);
        topic.symbol = textOf(fields.value(QLatin1String("symbol")), what);
        topic.group = textOf(fields.value(QLatin1String("group")), what);
        // Compared after both sides have been expanded, and with case, so a group may itself be
        // named through a value in braces.
        if (!groups.contains(topic.group))
            throw Unreadable{what + QStringLiteral(" is in no group")};
        // Only errors in the topic's own file are caught here. The title, symbol and group come
        // from contents.json, and a fault in them goes up to read().
        try {
            topic.blocks = blocksIn(folder, QStringLiteral("topics/%1.json").arg(topic.id));
        } catch (const Unreadable& problem) {
            problems << problem.why;
            topic.blocks = unreadableTopic(problem.why);
        }
        topics << topic;
    }
    return topics;
}

} // namespace

// The text that search() looks through: the title and the blocks, but not the group or the symbol.
// Parts are joined by one space, so a phrase can also match across the end of one part and the
// start of the next.
QString HelpTopic::searchText() const
{
    QStringList parts{title};
    for (const HelpBlock& block : blocks) {
        switch (block.kind) {
        case HelpBlock::Kind::text:
        case HelpBlock::Kind::heading:
        case HelpBlock::Kind::tip:
        case HelpBlock::Kind::link:
            parts << block.text;
            break;
        case HelpBlock::Kind::steps:
        case HelpBlock::Kind::bullets:
            parts << block.items;
            break;
        case HelpBlock::Kind::table:
            for (const auto& [label, description] : block.rows)
                parts << label << description;
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

namespace HelpGuide {

Contents read(const QString& folder)
{
    Contents contents;
    try {
        const QJsonObject index = objectIn(folder, QStringLiteral("contents.json"));
        // The groups must be read before the topics, which are checked against them.
        contents.groups =
            textsOf(index.value(QLatin1String("groups")), QStringLiteral("contents.json's groups"));
        contents.base =
            topicsIn(folder, index.value(QLatin1String("topics")), contents.groups, contents.problems);
        contents.edition =
            topicsIn(folder, index.value(QLatin1String("editionTopics")), contents.groups, contents.problems);
    } catch (const Unreadable& problem) {
        // Without its contents the help is one topic that says why.
        contents.problems << problem.why;
        // The base topics may already be filled in when the edition's list turns out to be faulty,
        // so everything read so far is replaced, not added to.
        contents.groups = {QStringLiteral("Help")};
        contents.base = {HelpTopic{QStringLiteral("welcome"), Brand::appName() + QStringLiteral(" Help"),
                                   QStringLiteral("exclamationmark.triangle"), contents.groups.first(),
                                   unreadableTopic(problem.why)}};
        contents.edition.clear();
    }
    // Reports single unreadable topics as well as a failure of the whole contents. The const view
    // keeps the loop from detaching the shared list.
    for (const QString& problem : std::as_const(contents.problems))
        qWarning("Help: %s", qUtf8Printable(problem));
    return contents;
}

namespace {

// The program's own help, read once.
const Contents& bundled()
{
    // The resources have to be registered before the read, or the ":/" path would lead nowhere.
    // The static keeps one copy for the process, so the references handed out by groups() stay
    // valid.
    static const Contents contents = [] {
        initialiseHelpResources();
        return read(QStringLiteral(":/quillvane/help"));
    }();
    return contents;
}

} // namespace

const QStringList& groups()
{
    return bundled().groups;
}

QList<HelpTopic> baseTopics()
{
    return bundled().base;
}

QList<HelpTopic> editionTopics()
{
    return bundled().edition;
}

// Returns a copy of the topic without the mentions of the front window command when that command
// is not offered. Identifier, title, symbol and group are kept as they are; only the blocks are
// rebuilt.
HelpTopic adapt(const HelpTopic& topic, bool frontWindowOffered)
{
    const auto fix = [frontWindowOffered](const QString& text) -> std::optional<QString> {
        if (frontWindowOffered)
            return text;
        // An entry that opens with the command's bold name is about nothing else, so no value is
        // returned and the caller drops it.
        if (text.startsWith(QStringLiteral("**Front File Manager Window**")))
            return std::nullopt;
        QString fixed = text;
        // This must come before the general replacement at the end, which would leave the plural:
        // "Choose Folder buttons" instead of "Choose Folder button". The phrases are matched
        // literally and with case, so rewording them in the help files means changing them here
        // too.
        fixed.replace(QStringLiteral("Choose Folder and Front File Manager Window buttons"),
                      QStringLiteral("Choose Folder button"));
        fixed.replace(QStringLiteral("Choose Folder and Front File Manager Window."),
                      QStringLiteral("Choose Folder."));
        fixed.replace(QStringLiteral(" and Front File Manager Window"), QString());
        return fixed;
    };
    HelpTopic adapted = topic;
    adapted.blocks.clear();
    for (const HelpBlock& block : topic.blocks) {
        HelpBlock kept = block;
        switch (block.kind) {
        case HelpBlock::Kind::text:
        case HelpBlock::Kind::heading:
        case HelpBlock::Kind::tip:
            // Inside the switch, continue applies to the loop over the blocks, so a dropped text
            // takes its whole block with it.
            if (const auto text = fix(block.text))
                kept.text = *text;
            else
                continue;
            break;
        case HelpBlock::Kind::steps:
        case HelpBlock::Kind::bullets:
            // Dropped items leave the rest in order. The block itself stays, even if no item is
            // left.
            kept.items.clear();
            for (const QString& item : block.items) {
                if (const auto text = fix(item))
                    kept.items << *text;
            }
            break;
        case HelpBlock::Kind::table:
            kept.rows.clear();
            for (const auto& [label, description] : block.rows) {
                const auto first = fix(label);
                const auto second = fix(description);
                // A row needs both its cells: when either is dropped, the row goes.
                if (first && second)
                    kept.rows.append({*first, *second});
            }
            break;
        case HelpBlock::Kind::link:
            break;
        }
        adapted.blocks << kept;
    }
    return adapted;
}

QList<HelpTopic> assemble(QList<HelpTopic> base, const QList<HelpTopic>& edition, bool frontWindowOffered,
                          bool storeBuild)
{
    QList<HelpTopic> topics;
    for (const HelpTopic& topic : base) {
        if (storeBuild && topic.id == QLatin1String("whatsnew"))
            continue;
        topics << adapt(topic, frontWindowOffered);
    }
    // The edition's topics go in front of the "shortcuts" topic, or at the end when there is none.
    qsizetype at = topics.size();
    for (qsizetype i = 0; i < topics.size(); ++i) {
        if (topics[i].id == QLatin1String("shortcuts")) {
            at = i;
            break;
        }
    }
    // Advancing the position after each insertion keeps the edition's own order: x and y put into
    // a, b, shortcuts at 2 and then 3 give a, b, x, y, shortcuts. These topics are not passed
    // through adapt().
    for (const HelpTopic& topic : edition)
        topics.insert(at++, topic);
    return topics;
}

const QList<HelpTopic>& topics()
{
    // Assembled on first use and then kept, so values filled into the texts do not change while
    // the program runs.
    static const QList<HelpTopic> list =
        assemble(baseTopics(), editionTopics(), Edition::supportsFrontFinderWindow, Edition::isAppStore);
    return list;
}

std::optional<HelpTopic> topic(const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    // Goes through the assembled list, so a topic left out of this build is not found. If an
    // identifier occurs twice, the first topic is returned.
    for (const HelpTopic& candidate : topics()) {
        if (candidate.id == *id)
            return candidate;
    }
    return std::nullopt;
}

QList<HelpTopic> search(const QList<HelpTopic>& topics, const QString& query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Only spaces and tabs are trimmed. For "  undo " start stops at 2 and end at 6, which leaves
    // the four characters "undo"; a query of blanks alone ends with both equal and so an empty
    // needle.
    while (start < end && blank(query[start]))
        ++start;
    while (end > start && blank(query[end - 1]))
        --end;
    const QString needle = query.mid(start, end - start);
    // Nothing to look for means no filter: the whole list is returned.
    if (needle.isEmpty())
        return topics;
    QList<HelpTopic> found;
    for (const HelpTopic& topic : topics) {
        // The query is looked for as one phrase, not word by word, and without regard to case.
        // Matches keep the order of the list given.
        if (topic.searchText().contains(needle, Qt::CaseInsensitive))
            found << topic;
    }
    return found;
}

} // namespace HelpGuide
