#pragma once

// The built-in help: topics in five sidebar groups, each topic a short sequence of typed blocks
// (paragraphs, headings, numbered steps, bullets, tips, two-column tables, links), read from the files
// under data/help that are compiled into the program. Texts of paragraphs, steps, bullets, tips and table
// cells are inline Markdown (**bold**, *italic*); headings and link labels are plain text. The key texts
// come from the shortcut table.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

struct HelpBlock
{
    enum class Kind { text, heading, steps, bullets, tip, table, link };
    Kind kind = Kind::text;
    QString text{};                            // text, heading, tip; the label of a link
    QStringList items{};                       // steps, bullets
    QList<std::pair<QString, QString>> rows{}; // table: label, description
    QUrl url{};                                // link

    static HelpBlock paragraph(QString text) { return {Kind::text, std::move(text)}; }
    static HelpBlock heading(QString text) { return {Kind::heading, std::move(text)}; }
    static HelpBlock steps(QStringList items) { return {Kind::steps, {}, std::move(items)}; }
    static HelpBlock bullets(QStringList items) { return {Kind::bullets, {}, std::move(items)}; }
    static HelpBlock tip(QString text) { return {Kind::tip, std::move(text)}; }
    static HelpBlock table(QList<std::pair<QString, QString>> rows)
    {
        return {Kind::table, {}, {}, std::move(rows)};
    }
    static HelpBlock link(QString label, QUrl url)
    {
        return {Kind::link, std::move(label), {}, {}, std::move(url)};
    }
};

struct HelpTopic
{
    QString id{};
    QString title{};
    QString symbol{};
    QString group{};
    QList<HelpBlock> blocks{};

    // The title and every text of the blocks (link labels, not their addresses), joined with spaces.
    QString searchText() const;
};

namespace HelpGuide {

// The help as its files give it: the groups and the topics in their order, the built-in ones and the
// edition's own, and what could not be read.
struct Contents
{
    QStringList groups{};
    QList<HelpTopic> base{};
    QList<HelpTopic> edition{};
    QStringList problems{};
};
// Reads the help from `folder`: contents.json lists the groups and the topics (identifier, title, symbol,
// group), and topics/<id>.json holds a topic's blocks. Texts name values in braces ("{app}", "{key:undo}").
// A topic whose file is missing or cannot be read keeps its place and says why instead of its text;
// without the contents the help is one topic that says why. Every problem is also logged.
Contents read(const QString& folder);

// "Getting Started", "Finding Problems", "Fixing Names", "Cleaning Up", "Settings & Support".
const QStringList& groups();
// The topics as the help window shows them: the built-in ones adapted to this build, with the
// edition's own topic ("updates") in front of "shortcuts". Built once.
const QList<HelpTopic>& topics();
std::optional<HelpTopic> topic(const std::optional<QString>& id);

// The built-in topics before adapting, and the edition's own, as the program's help files give them.
QList<HelpTopic> baseTopics();
QList<HelpTopic> editionTopics();
// Builds the list from its parts (what topics() does once).
QList<HelpTopic> assemble(QList<HelpTopic> base, const QList<HelpTopic>& edition, bool frontWindowOffered,
                          bool storeBuild);
// The topic with every text that names the front file-manager window taken out, when the build does
// not offer that command.
HelpTopic adapt(const HelpTopic& topic, bool frontWindowOffered);

// The topics whose search text holds the query (trimmed of spaces and tabs), ignoring case, in order;
// every topic for an empty query.
QList<HelpTopic> search(const QList<HelpTopic>& topics, const QString& query);

} // namespace HelpGuide
